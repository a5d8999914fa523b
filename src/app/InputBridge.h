#pragma once
// The mouse as the first finger: SDL mouse events become pointer events of the runtime's input
// service, with window pixels (top-left origin) turned into logical screen pixels (1080 × 1920,
// bottom-left origin). Losing the window's focus cancels the touch.
//
//   InputBridge bridge(rt.service<InputService>());
//   while (SDL_PollEvent(&e)) bridge.handle(e, target.windowSize());

#include <SDL.h>

#include "platform/core/Math.h"

namespace velmora {
class InputService;
}

namespace velmora::app {

// Logical position of a window pixel; points outside the window are clamped to the screen edge.
Vector2 windowToLogical(SDL_Point pixel, SDL_Point windowSize);

class InputBridge {
public:
    explicit InputBridge(InputService& input) : _input(input) {}
    // Feeds one event; true when it was a mouse or focus event it used.
    bool handle(const SDL_Event& event, SDL_Point windowSize);

private:
    InputService& _input;
    bool _down = false;
};

}  // namespace velmora::app
