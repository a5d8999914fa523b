#include "app/render/RenderTarget.h"

#include <cstdlib>
#include <cstring>

#include <SDL_image.h>
#include <SDL_ttf.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include "app/render/Gl.h"
#include "app/render/Multisampling.h"

namespace velmora::app {

SdlSession::SdlSession(bool video) {
    if (video) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) _video = true;
        else _videoError = SDL_GetError();
    } else {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
}

SdlSession::~SdlSession() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

bool SdlSession::quitRequested() const {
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
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

RenderTarget::~RenderTarget() { SDL_FreeSurface(_frame); }

bool RenderTarget::createFramebuffers(int width, int height, int samples, std::string& error) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = samples > 1 && most > 1 ? std::min(samples, most) : 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _info = {renderer ? renderer : "unknown", samples, width, height};
    auto storage = [&](GLuint buffer, GLenum format, int count) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (count > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, width, height);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    GLuint names[3] = {};
    glGenRenderbuffers(3, names);
    _colour = names[0];
    _depth = names[1];
    _resolveColour = names[2];
    storage(_colour, GL_RGBA8, samples);
    storage(_depth, GL_DEPTH_COMPONENT24, samples);
    GLuint fbos[2] = {};
    glGenFramebuffers(2, fbos);
    _drawFbo = fbos[0];
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 0) {
        // Multisampled pixels cannot be read back; they are resolved into this one first.
        _resolveFbo = fbos[1];
        storage(_resolveColour, GL_RGBA8, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColour);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
        _resolveFbo = _drawFbo;
        glDeleteFramebuffers(1, &fbos[1]);
    }
    if (!complete) {
        error = "the GL framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete";
        return false;
    }
    return true;
}

void RenderTarget::useDefaultFramebuffer(int width, int height) {
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _info = {renderer ? renderer : "unknown", samples > 1 ? samples : 0, width, height};
}

void RenderTarget::releaseFramebuffers() {
    if (_resolveFbo != _drawFbo) glDeleteFramebuffers(1, &_resolveFbo);
    glDeleteFramebuffers(1, &_drawFbo);
    const GLuint buffers[3] = {_colour, _depth, _resolveColour};
    glDeleteRenderbuffers(3, buffers);
    _drawFbo = _resolveFbo = _colour = _depth = _resolveColour = 0;
}

void RenderTarget::beginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    glViewport(0, 0, width(), height());
}

void RenderTarget::resolve() {
    if (_resolveFbo == _drawFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, width(), height(), 0, 0, width(), height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

SDL_Surface* RenderTarget::capture() {
    const int w = width(), h = height();
    if (!_frame) _frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!_frame) return nullptr;
    if (!_rows) _rows = std::make_unique<unsigned char[]>(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, _rows.get());
    if (glGetError() != GL_NO_ERROR) return nullptr;
    // GL's rows run bottom to top; pictures run top to bottom.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    auto* pixels = static_cast<unsigned char*>(_frame->pixels);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(_frame->pitch),
                    _rows.get() + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes);
    return _frame;
}

namespace {

#ifdef __EMSCRIPTEN__
// The browser's WebGL 2 renderer, unmasked where it tells, from a throw-away context: the canvas's
// own context takes its multisampling when it is made, so the choice comes before it.
EM_JS(void, probeWebGlRenderer, (char* out, int size), {
    const gl = document.createElement("canvas").getContext("webgl2");
    let name = "";
    if (gl) {
        const info = gl.getExtension("WEBGL_debug_renderer_info");
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
        const lose = gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
    }
    stringToUTF8(name, out, size);
});

int canvasSamples(std::optional<int> asked) {
    // A count asked for needs no probe.
    if (asked) return *asked;
    char renderer[256] = {};
    probeWebGlRenderer(renderer, sizeof renderer);
    return samplesFor(asked, WINDOW_SAMPLES, renderer);
}
#else
// An off-screen ES 3 context on a display of its own, preferably one that needs no window system.
class HeadlessTarget final : public RenderTarget {
public:
    ~HeadlessTarget() override { closeContext(); }

    void releaseContext() override {
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglReleaseThread();
    }
    bool takeContext(std::string& error) override {
        if (eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context)) return true;
        return fail("cannot make the off-screen context current", error);
    }
    void closeContext() override {
        if (_context != EGL_NO_CONTEXT) {
            if (_inFlight) glDeleteSync(_inFlight);
            _inFlight = nullptr;
            releaseFramebuffers();
            eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(_display, _context);
            _context = EGL_NO_CONTEXT;
        }
        // EGL hands out one display per platform to the whole process: terminating it would end
        // every other target's context too. It stays up, and EGL shuts it down at exit.
        eglReleaseThread();
    }

    bool open(int width, int height, int samples, std::string& error) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            _display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (_display == EGL_NO_DISPLAY) _display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr))
            return fail("no EGL display for off-screen drawing", error);
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES", error);
        // No surface: the context draws only into its own framebuffers.
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        if (!eglChooseConfig(_display, wanted, &config, 1, &found) || found < 1)
            return fail("EGL offers no OpenGL ES 3 configuration", error);
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        _context = eglCreateContext(_display, config, EGL_NO_CONTEXT, version);
        if (_context == EGL_NO_CONTEXT) return fail("cannot create an OpenGL ES 3 context", error);
        if (!eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context))
            return fail("cannot make the off-screen context current", error);
        return createFramebuffers(width, height, samples, error);
    }

    void present() override {
        resolve();
        // Off screen no swap paces the frames, and the driver would queue every frame the game gets
        // ahead by, each with its own copy of the frame's geometry: a hundred megabytes of them, in
        // holes that stay in the heap. As with a display, the next frame waits for the one before.
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (_inFlight) {
            glClientWaitSync(_inFlight, 0, FRAME_WAIT_NS);
            glDeleteSync(_inFlight);
        }
        _inFlight = drawn;
    }
    bool isWindow() const override { return false; }
    SDL_Point windowSize() const override { return {width(), height()}; }

private:
    bool fail(const std::string& what, std::string& error) {
        error = what + " (EGL error 0x" + hexError() + ")";
        return false;
    }
    static std::string hexError() {
        char text[16];
        SDL_snprintf(text, sizeof text, "%04x", static_cast<unsigned>(eglGetError()));
        return text;
    }

    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    GLsync _inFlight = nullptr;   // the last presented frame, until the next one is
    // A frame that has not finished in this long is not waited for any longer.
    static constexpr GLuint64 FRAME_WAIT_NS = 1'000'000'000;
};
#endif

class WindowTarget final : public RenderTarget {
public:
    ~WindowTarget() override {
        closeContext();
        if (_window) SDL_DestroyWindow(_window);
    }

    void releaseContext() override { SDL_GL_MakeCurrent(_window, nullptr); }
    bool takeContext(std::string& error) override {
        if (SDL_GL_MakeCurrent(_window, _context) == 0) return true;
        error = std::string("cannot make the window's OpenGL ES 3 context current: ") + SDL_GetError();
        return false;
    }
    void closeContext() override {
        if (!_context) return;
#ifdef __EMSCRIPTEN__
        _passEnd.reset();
#endif
        releaseFramebuffers();
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }

    bool open(const std::string& title, int width, int height, std::optional<int> asked, std::string& error) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
        // The page draws straight into its canvas, multisampled by the browser where it offers it:
        // an own framebuffer would cost the software rasteriser a resolve and a copy of every frame.
        const int samples = canvasSamples(asked);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
#else
        // The frame is drawn (and multisampled) in the target's own framebuffer, then copied.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
        _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
        if (!_window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            error = std::string("cannot create an OpenGL ES 3 context for the window: ") + SDL_GetError();
            return false;
        }
#ifdef __EMSCRIPTEN__
        useDefaultFramebuffer(width, height);
        _passEnd = newBuffer();
        glBindBuffer(GL_PIXEL_PACK_BUFFER, _passEnd.get());
        glBufferData(GL_PIXEL_PACK_BUFFER, 4, nullptr, GL_STREAM_READ);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return true;
#else
        // The frame loop holds the frame rate itself.
        SDL_GL_SetSwapInterval(0);
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return createFramebuffers(width, height, samplesFor(asked, WINDOW_SAMPLES, renderer ? renderer : ""), error);
#endif
    }

#ifdef __EMSCRIPTEN__
    // The browser shows the canvas once the frame's callback returns, and its GPU would start on the
    // frame only then. Handed over here, the frame is drawn while the game takes its next step. The
    // browser's GL (ANGLE) holds a flush back while the drawing pass is open: reading one pixel into a
    // buffer, which waits for nothing, closes the pass first.
    void present() override {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, _passEnd.get());
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glFlush();
    }
#else
    void present() override {
        resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        int w = width(), h = height();
        SDL_GL_GetDrawableSize(_window, &w, &h);
        glBlitFramebuffer(0, 0, width(), height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          w == width() && h == height() ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(_window);
    }
#endif
    bool isWindow() const override { return true; }
    SDL_Point windowSize() const override {
        SDL_Point p{width(), height()};
        SDL_GetWindowSize(_window, &p.x, &p.y);
        return p;
    }

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
#ifdef __EMSCRIPTEN__
    GlBuffer _passEnd;   // where the pixel read that closes a frame's drawing pass goes
#endif
};

}  // namespace

std::unique_ptr<RenderTarget> openHeadless(int width, int height, int samples, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)width;
    (void)height;
    (void)samples;
    error = "the browser draws only into its page";
    return nullptr;
#else
    auto target = std::make_unique<HeadlessTarget>();
    if (!target->open(width, height, samples, error)) return nullptr;
    return target;
#endif
}

std::unique_ptr<RenderTarget> openWindow(const std::string& title, int width, int height, std::optional<int> samples,
                                         std::string& error) {
    auto target = std::make_unique<WindowTarget>();
    if (!target->open(title, width, height, samples, error)) return nullptr;
    return target;
}

}  // namespace velmora::app
