#include "app/FrameLoop.h"

#include <algorithm>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace velmora::app {

bool FrameLoop::resume() {
    if (!_handle.done()) _handle.resume();
    return !_handle.done();
}

int FrameLoop::result() {
    promise_type& p = _handle.promise();
    if (p.error) std::rethrow_exception(std::exchange(p.error, {}));
    return p.status;
}

#ifdef __EMSCRIPTEN__
namespace {

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    if (event->hidden) {
        emscripten_pause_main_loop();
        return EM_FALSE;
    }
    // The time the page was away is not played: the next frame is one frame after this moment.
    static_cast<FrameLoop*>(arg)->pageShownAgain();
    emscripten_resume_main_loop();
    return EM_FALSE;
}

void browserFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->resume()) return;
    emscripten_cancel_main_loop();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    // The run is over: its frame, and all it kept, goes with this.
    const std::unique_ptr<FrameLoop> ended(loop);
    ended->result();
    // A page has no quit: the game stopped on an error, which the page shows.
    EM_ASM({
        if (Module.onGameStopped) Module.onGameStopped();
    });
}

}  // namespace

int play(FrameLoop loop) {
    if (loop.ended()) return loop.result();   // it stopped before its first frame
    // The page's callbacks hold the loop until it ends; main returns at once and leaves the page running.
    FrameLoop* held = std::make_unique<FrameLoop>(std::move(loop)).release();
    emscripten_set_visibilitychange_callback(held, EM_FALSE, visibilityChanged);
    // Frame rate 0: the browser's own animation frames.
    emscripten_set_main_loop_arg(browserFrame, held, 0, 0);
    return 0;
}
#else
int play(FrameLoop loop) {
    while (loop.resume()) {
    }
    return loop.result();
}
#endif

float browserFrameStep(float elapsed, int frameRate) {
    const float nominal = 1.0f / static_cast<float>(std::max(1, frameRate));
    if (elapsed > BROWSER_MAX_GAP || elapsed <= 0.0f) return nominal;
    return elapsed;
}

}  // namespace velmora::app
