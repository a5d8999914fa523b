#pragma once
// Where frames go: a 540 × 960 window, or an off-screen surface drawn by SDL's software renderer.
//
// `SdlSession` starts SDL (video only when a window is wanted), SDL2_ttf and SDL2_image, and
// shuts them down in reverse. Targets are made by `openWindow` / `openHeadless`; a window that
// cannot be opened returns none with the reason, so the caller can fall back to headless.
//
//   SdlSession sdl(/*video=*/false);
//   auto target = openHeadless(error);
//   SDL_RenderClear(target->renderer());
//   target->present();
//   SDL_Surface* frame = target->capture();

#include <memory>
#include <string>

#include <SDL.h>

namespace velmora::app {

inline constexpr int TARGET_WIDTH = 540;
inline constexpr int TARGET_HEIGHT = 960;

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
    virtual ~RenderTarget() = default;
    virtual SDL_Renderer* renderer() = 0;
    virtual void present() = 0;
    // The last presented frame as a surface owned by the target (valid until the next capture).
    virtual SDL_Surface* capture() = 0;
    virtual bool isWindow() const = 0;
    // Size of the drawing area in window pixels (mouse coordinates use it).
    virtual SDL_Point windowSize() const = 0;
    int width() const { return TARGET_WIDTH; }
    int height() const { return TARGET_HEIGHT; }
};

std::unique_ptr<RenderTarget> openHeadless(std::string& error);
std::unique_ptr<RenderTarget> openWindow(const std::string& title, std::string& error);

}  // namespace velmora::app
