/*
 * Builds the two kinds of target, which differ mainly in how a frame is read back: the headless
 * one draws straight into the surface it returns, the window one copies the pixels out of its
 * renderer on request. Each open function makes the surface or window first, then a renderer on
 * it, and hands both to the target, which releases them in the opposite order. A null result comes
 * with the reason in `error`.
 */
#include "app/RenderTarget.h"

#include <cstdlib>

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace velmora::app {

SdlSession::SdlSession(bool video) {
    if (video) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) _video = true;
        else _videoError = SDL_GetError();
    } else {
        // Events are started without video too, since `quitRequested` reads the event queue.
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
}

// Targets must be destroyed before the session, because their renderers, windows and surfaces need
// SDL still running.
SdlSession::~SdlSession() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

bool SdlSession::quitRequested() const {
    // Peeping looks only at what is already queued, so new events have to be pumped in first. The
    // quit event is removed when found: a second call returns false unless another has arrived.
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

bool displayAvailable() {
#ifdef __EMSCRIPTEN__
    // The page's canvas is the display.
    return true;
#else
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as no display.
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct WindowFree {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The caller owns the surface; null when SDL cannot create it.
SDL_Surface* newFrameSurface() {
    return SDL_CreateRGBSurfaceWithFormat(0, TARGET_WIDTH, TARGET_HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
}

class HeadlessTarget final : public RenderTarget {
public:
    HeadlessTarget(SurfacePtr surface, SDL_Renderer* renderer) : _surface(std::move(surface)), _renderer(renderer) {}
    // The renderer draws into `_surface`, so it goes first.
    ~HeadlessTarget() override { _renderer.reset(); }
    SDL_Renderer* renderer() override { return _renderer.get(); }
    void present() override { SDL_RenderPresent(_renderer.get()); }
    // No copy is made: later drawing changes the surface already handed out. SDL may hold back
    // queued drawing until `present`, so call that first.
    SDL_Surface* capture() override { return _surface.get(); }
    bool isWindow() const override { return false; }
    SDL_Point windowSize() const override { return {TARGET_WIDTH, TARGET_HEIGHT}; }

private:
    SurfacePtr _surface;
    std::unique_ptr<SDL_Renderer, RendererFree> _renderer;   // draws into _surface
};

class WindowTarget final : public RenderTarget {
public:
    WindowTarget(SDL_Window* window, SDL_Renderer* renderer) : _window(window), _renderer(renderer) {}
    ~WindowTarget() override {
        _frame.reset();
        _renderer.reset();
        _window.reset();
    }
    SDL_Renderer* renderer() override { return _renderer.get(); }
    void present() override { SDL_RenderPresent(_renderer.get()); }
    // The surface is made at the first call and reused, so each capture overwrites the one before.
    // Null when it cannot be made or the pixels cannot be read.
    SDL_Surface* capture() override {
        if (!_frame) _frame.reset(newFrameSurface());
        if (!_frame) return nullptr;
        if (SDL_RenderReadPixels(_renderer.get(), nullptr, _frame->format->format, _frame->pixels, _frame->pitch) != 0)
            return nullptr;
        return _frame.get();
    }
    bool isWindow() const override { return true; }
    SDL_Point windowSize() const override {
        SDL_Point p{TARGET_WIDTH, TARGET_HEIGHT};
        SDL_GetWindowSize(_window.get(), &p.x, &p.y);
        return p;
    }

private:
    std::unique_ptr<SDL_Window, WindowFree> _window;
    std::unique_ptr<SDL_Renderer, RendererFree> _renderer;
    SurfacePtr _frame;
};

}  // namespace

std::unique_ptr<RenderTarget> openHeadless(std::string& error) {
    SurfacePtr surface(newFrameSurface());
    if (!surface) {
        error = std::string("cannot create the off-screen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
    if (!r) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return std::make_unique<HeadlessTarget>(std::move(surface), r);
}

std::unique_ptr<RenderTarget> openWindow(const std::string& title, std::string& error) {
    // The window is a raw pointer until the target takes it, so the failure path below has to
    // destroy it by hand.
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, TARGET_WIDTH,
                                     TARGET_HEIGHT, SDL_WINDOW_SHOWN);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    // Without an accelerated renderer the window still opens, drawn in software.
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        return nullptr;
    }
    // Draw in target pixels whatever size the window ends up.
    SDL_RenderSetLogicalSize(r, TARGET_WIDTH, TARGET_HEIGHT);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return std::make_unique<WindowTarget>(w, r);
}

}  // namespace velmora::app
