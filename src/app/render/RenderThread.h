#pragma once
// Draws frames on a thread of its own, so that the game's next tick runs while the last frame is
// drawn and presented. The thread owns everything GL while it runs: the target's context is current
// on it, and the Renderer (with its text and fonts) is built, used and destroyed there, before the
// context is closed on it. At most one frame is in flight: handing over a frame first waits for the
// one before. Deferred (the browser's: it has no threads), the same steps run on the caller, but a
// frame handed over is drawn only when the caller says its next frame starts (`drawHandedOver`), or
// when a later call needs it drawn: the page then hands the whole frame to the GPU before the game
// steps again, and the two overlap as they do on the render thread.
//
// What the render thread logs reaches the caller's log when it next waits; what it throws is thrown
// again there.
//
//   RenderThread painter(*target, rt.log(), RenderThread::Mode::Threaded);
//   readFrame(rt, frame);
//   painter.submit(frame);                    // `frame` comes back holding an older scene to refill
//   SDL_Surface* last = painter.capture();    // waits for that frame and reads it back

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/render/FrameScene.h"
#include "app/render/RenderTarget.h"
#include "app/render/TextCache.h"
#include "platform/core/Log.h"

namespace velmora::app {

class Renderer;

// What the render thread did for one frame.
struct DrawnFrame {
    int triangles = 0;
    int drawCalls = 0;
    double renderCpuMs = 0;                             // the render thread's CPU for the draw and present
    double processCpuMs = 0;                            // the whole process's CPU clock once it was presented
    std::chrono::steady_clock::time_point presentedAt;  // when it was presented
};

class RenderThread {
public:
    enum class Mode { Threaded, Deferred };

    // The target's context must be current on the caller; threaded, it moves to the render thread.
    RenderThread(RenderTarget& target, Log& log, Mode mode, std::string fontPath = DEFAULT_FONT_PATH);
    // Waits for the frame in flight, then destroys the renderer and closes the context where they live.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Hands `frame` over to be drawn and presented once the frame before is done; `frame` is left
    // holding a scene already drawn, so that its storage is reused.
    void submit(FrameScene& frame);
    // Deferred, draws the frame handed over now; otherwise it is already drawn or being drawn.
    void drawHandedOver();
    // Waits for the frame in flight and returns what was drawn last.
    const DrawnFrame& finish();
    // The last presented frame read back (see RenderTarget::capture), after the frame in flight.
    SDL_Surface* capture();
    // False when the GL programs could not be built (the reason is logged).
    bool ready();

private:
    enum class Job { None, Start, Draw, Capture, Stop };

    // Runs `job` where GL lives and waits for it.
    void run(Job job);
    void post(Job job);
    void wait();
    void stop();
    // Moves what the render thread logged into the caller's log.
    void handOnLog();
    void work();
    void perform(Job job);
    void draw();

    RenderTarget& _target;
    Log& _log;
    const Mode _mode;
    const std::string _fontPath;
    Log _threadLog;   // the render thread's, handed on to `_log` after each wait
    std::unique_ptr<Renderer> _renderer;
    bool _current = false;   // the context is current where GL lives
    bool _drawDue = false;   // deferred, a frame was handed over and is not drawn yet
    FrameScene _scene;
    DrawnFrame _drawn;
    SDL_Surface* _captured = nullptr;
    std::exception_ptr _error;

    std::mutex _mutex;
    std::condition_variable _changed;
    Job _job = Job::None;
    std::thread _thread;
};

}  // namespace velmora::app
