#include "app/FrameLoop.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace velmora::app {

#ifdef __EMSCRIPTEN__
namespace {

void browserFrame(void* arg) {
    if ((*static_cast<std::function<bool()>*>(arg))()) return;
    emscripten_cancel_main_loop();
    // A page has no quit: the game stopped on an error, which the page shows.
    EM_ASM({
        if (Module.onGameStopped) Module.onGameStopped();
    });
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
    if (event->hidden) {
        emscripten_pause_main_loop();
        return EM_FALSE;
    }
    // The time the page was away is not played: the next frame is one frame after this moment.
    if (auto& resumed = *static_cast<std::function<void()>*>(arg)) resumed();
    emscripten_resume_main_loop();
    return EM_FALSE;
}

}  // namespace

void runFrameLoop(std::function<bool()> frame, std::function<void()> resumed) {
    // Frame rate 0: the browser's own animation frames. The last argument leaves instead of returning
    // and keeps the caller's stack, where the arguments live, in place for the callbacks; a local of
    // this function would not survive the leaving.
    emscripten_set_visibilitychange_callback(&resumed, EM_FALSE, visibilityChanged);
    emscripten_set_main_loop_arg(browserFrame, &frame, 0, 1);
}
#else
void runFrameLoop(std::function<bool()> frame, std::function<void()>) {
    while (frame()) {
    }
}
#endif

float browserFrameStep(float elapsed, int frameRate) {
    const float nominal = 1.0f / static_cast<float>(std::max(1, frameRate));
    if (elapsed > BROWSER_MAX_GAP || elapsed <= 0.0f) return nominal;
    return elapsed;
}

}  // namespace velmora::app
