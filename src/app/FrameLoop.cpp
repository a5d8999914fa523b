#include "app/FrameLoop.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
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

}  // namespace

void runFrameLoop(std::function<bool()> frame) {
    // Frame rate 0: the browser's own animation frames. The last argument leaves instead of returning
    // and keeps this stack (so `frame` and all it captured) in place for the callbacks.
    emscripten_set_main_loop_arg(browserFrame, &frame, 0, 1);
}
#else
void runFrameLoop(std::function<bool()> frame) {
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
