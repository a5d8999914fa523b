#pragma once
// Where frames go: a window with an OpenGL ES 3 context (WebGL 2 in the browser), or an off-screen
// EGL context on Mesa's software GL. Both draw into the target's own framebuffer (multisampled in
// a window on a graphics card), which is resolved for reading back and, in a window, copied to the
// screen. The page draws straight into its canvas, which the browser multisamples unless it draws
// in software.
//
// `SdlSession` starts SDL (video only when a window is wanted), SDL2_ttf and SDL2_image, and
// shuts them down in reverse. Targets are made by `openWindow` / `openHeadless`; a target that
// cannot be opened returns none with the reason, so the caller can fall back to headless.
//
//   SdlSession sdl(/*video=*/false);
//   auto target = openHeadless(540, 960, 0, error);
//   target->beginFrame();
//   ...draw with GL...
//   target->present();
//   SDL_Surface* frame = target->capture();
//
// To draw on another thread, `releaseContext()` on the one that opened it, then `takeContext()`,
// draw and `closeContext()` on the other.

#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/render/RendererInfo.h"

namespace velmora::app {

// Samples per pixel a window asks for unless told otherwise or drawn in software; headless runs use
// none unless asked.
inline constexpr int WINDOW_SAMPLES = 4;

class SdlSession {
public:
    explicit SdlSession(bool video);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    bool videoStarted() const { return _video; }
    // Why video could not start (empty when it did or was not asked for).
    const std::string& videoError() const { return _videoError; }
    // True once SIGTERM or SIGINT arrived (SDL turns them into a quit event); takes only that
    // event, so a window's own events stay queued for it.
    bool quitRequested() const;

private:
    bool _video = false;
    std::string _videoError;
};

// True when the environment names an X11 or Wayland display.
bool displayAvailable();

class RenderTarget {
public:
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    // Binds the target's framebuffer and viewport for drawing.
    void beginFrame();
    virtual void present() = 0;
    // The last presented frame as a surface owned by the target (valid until the next capture),
    // top row first; null when it cannot be read.
    SDL_Surface* capture();
    virtual bool isWindow() const = 0;
    // A context is current on one thread at a time: it is released on the thread that has it before
    // another takes it.
    virtual void releaseContext() = 0;
    // False with `error` set when the calling thread cannot take the context.
    virtual bool takeContext(std::string& error) = 0;
    // Frees the framebuffers and the context, on the thread that has it current; nothing is drawn after.
    virtual void closeContext() = 0;
    // Size of the drawing area in window pixels (mouse coordinates use it).
    virtual SDL_Point windowSize() const = 0;
    int width() const { return _info.width; }
    int height() const { return _info.height; }
    const RendererInfo& info() const { return _info; }

protected:
    RenderTarget() = default;
    // Makes the framebuffers once the context is current; false with `error` set.
    bool createFramebuffers(int width, int height, int samples, std::string& error);
    // Draws straight into the context's own framebuffer, multisampled as the context was made.
    void useDefaultFramebuffer(int width, int height);
    // Resolves the multisampled frame into the one read back; a no-op without multisampling.
    void resolve();
    unsigned readFramebuffer() const { return _resolveFbo; }
    // Frees the framebuffers; a target calls it while its context is still current.
    void releaseFramebuffers();

private:
    RendererInfo _info;
    unsigned _drawFbo = 0, _resolveFbo = 0;
    unsigned _colour = 0, _depth = 0, _resolveColour = 0;
    SDL_Surface* _frame = nullptr;
    std::unique_ptr<unsigned char[]> _rows;
};

std::unique_ptr<RenderTarget> openHeadless(int width, int height, int samples, std::string& error);
// `samples` per pixel when given; otherwise WINDOW_SAMPLES, or none on a software renderer.
std::unique_ptr<RenderTarget> openWindow(const std::string& title, int width, int height, std::optional<int> samples,
                                         std::string& error);

}  // namespace velmora::app
