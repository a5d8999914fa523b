/*
 * Translates SDL mouse and focus events into pointer calls on the input service, and remembers
 * whether the left button is held so that a lost focus cancels only a touch in progress.
 */
#include "app/InputBridge.h"

#include <algorithm>

#include "app/render/FrameScene.h"
#include "platform/input/Input.h"

namespace velmora::app {

Vector2 windowToLogical(SDL_Point pixel, SDL_Point windowSize) {
    // A size of at least 1 keeps the divisions below from dividing by zero.
    float w = static_cast<float>(std::max(1, windowSize.x)), h = static_cast<float>(std::max(1, windowSize.y));
    float x = std::clamp(static_cast<float>(pixel.x), 0.0f, w);
    float y = std::clamp(static_cast<float>(pixel.y), 0.0f, h);
    // The y axis flips here: in a 540 by 960 window, pixel (270, 240) becomes (540, 1440).
    return {x * LOGICAL_WIDTH / w, (h - y) * LOGICAL_HEIGHT / h};
}

bool InputBridge::handle(const SDL_Event& e, SDL_Point windowSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            _down = true;
            _input.pointerDown(windowToLogical({e.button.x, e.button.y}, windowSize));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            _down = false;
            _input.pointerUp(windowToLogical({e.button.x, e.button.y}, windowSize));
            return true;
        case SDL_MOUSEMOTION: _input.pointerMove(windowToLogical({e.motion.x, e.motion.y}, windowSize)); return true;
        case SDL_WINDOWEVENT:
            // A drag that leaves with the focus would otherwise stay held forever.
            if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST || !_down) return false;
            // Cleared before the cancel, so a second focus loss does not cancel again.
            _down = false;
            _input.cancel();
            return true;
        default: return false;
    }
}

}  // namespace velmora::app
