#pragma once
// Swipe and tap input: reads the first touch every frame and publishes what the finger does.
//
// A touch that begins raises TAP, one that ends or is cancelled raises RELEASE, and while the
// finger is down every frame raises exactly one of LEFT, RIGHT, UP, DOWN (with this frame's
// movement as a fraction of the screen's width or height) or SWIPE_DELTA_0 when it stood still.
// Only touch 0 counts; further fingers are ignored. Nothing accumulates: each frame's movement
// is judged on its own.
//
//   auto input = object.addComponent<RoruzaVIRovudarodizor::InputController>();
//   input->InputEvent.add([](InputController::InputType type, float delta) { steer(type, delta); });

#include <cstdint>
#include <functional>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace RoruzaVIRovudarodizor {

class InputController : public velmora::Component {
public:
    // What the finger did this frame.
    enum class InputType : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, TAP = 4, RELEASE = 5, SWIPE_DELTA_0 = 6 };

    // A subscriber: the kind and, for the four directions, the movement as a screen fraction.
    using OnInput = std::function<void(InputType type, float delta)>;

    bool isDragging = false;        // a touch is in progress
    velmora::Vector3 lastPoint;     // finger position at the last direction event (or touch start)
    velmora::Vector3 swipeDelta;    // movement measured this frame, pixels
    velmora::Vector3 curPosition;   // finger position this frame, pixels
    velmora::Event<InputType, float> InputEvent;   // the subscribers

    // Measures this frame's movement and raises the movement event.
    void CalculateInput();
    // Ends dragging without raising anything.
    void ResetInput();
    // Linear mapping of `numForMapping` from (inputRange.x, inputRange.y) to (outputRange.x,
    // outputRange.y), without clamping.
    static float Map(velmora::Vector2 inputRange, velmora::Vector2 outputRange, float numForMapping);

    void update() override;
    static void describe(velmora::Fields<InputController>& f);

private:
    void raise(InputType type, float delta = 0) { InputEvent.invoke(type, delta); }
};

// Names scene files may write for an input kind ("LEFT"...).
std::span<const char* const> velmoraEnumNames(InputController::InputType);

}  // namespace RoruzaVIRovudarodizor
