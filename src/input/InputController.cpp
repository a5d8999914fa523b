/*
 * Turns the state of touch 0 into input events, once per update. The touch phase opens or closes a
 * drag, and CalculateInput then measures the finger against lastPoint and raises a direction or
 * SWIPE_DELTA_0. The public drag fields carry the state from one frame to the next.
 */
#include "input/InputController.h"

#include <array>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace RoruzaVIRovudarodizor {

using velmora::InputService;
using velmora::TouchPhase;
using velmora::Vector2;
using velmora::Vector3;

namespace {
// Indexed by the enum's values, so the order must match InputType.
constexpr std::array<const char*, 7> INPUT_TYPE_NAMES{"LEFT", "RIGHT", "UP", "DOWN", "TAP", "RELEASE", "SWIPE_DELTA_0"};

Vector3 firstTouchPosition(const InputService& input) {
    Vector2 p = input.touch(0).position;
    return {p.x, p.y, 0};
}
}  // namespace

std::span<const char* const> velmoraEnumNames(InputController::InputType) { return INPUT_TYPE_NAMES; }

void InputController::describe(velmora::Fields<InputController>& f) {
    f("isDragging", &InputController::isDragging)("lastPoint", &InputController::lastPoint)(
        "swipeDelta", &InputController::swipeDelta)("curPosition", &InputController::curPosition);
}

void InputController::update() {
    const InputService& input = gameObject().runtime().service<InputService>();
    // With no touch reported, a drag still open measures zero movement and raises SWIPE_DELTA_0.
    if (input.touchCount() == 0) {
        CalculateInput();
        return;
    }
    switch (input.touch(0).phase) {
        case TouchPhase::Began:
            isDragging = true;
            // Both points start equal, so the measurement in this same frame finds no movement:
            // listeners get TAP, then SWIPE_DELTA_0.
            lastPoint = curPosition = firstTouchPosition(input);
            raise(InputType::TAP);
            CalculateInput();
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A touch whose drag was already ended, for example by ResetInput, raises no RELEASE.
            if (isDragging) raise(InputType::RELEASE);
            isDragging = false;
            lastPoint = swipeDelta = Vector3{};
            CalculateInput();
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: CalculateInput(); break;
    }
}

void InputController::CalculateInput() {
    if (!isDragging) return;
    swipeDelta = Vector3{};
    const InputService& input = gameObject().runtime().service<InputService>();
    if (input.touchCount() > 0) {
        curPosition = firstTouchPosition(input);
        swipeDelta = curPosition - lastPoint;
    }
    // Without listeners the start point is kept, so a late subscriber gets the whole movement.
    if (InputEvent.empty()) return;
    if (swipeDelta.sqrLength() <= 0) {
        raise(InputType::SWIPE_DELTA_0);
        return;
    }
    const velmora::ScreenService& screen = gameObject().runtime().service<velmora::ScreenService>();
    InputType type;
    float delta;
    // The larger axis wins and a tie counts as vertical: (30, -40) is DOWN and (30, 30) is UP.
    if (std::fabs(swipeDelta.x) > std::fabs(swipeDelta.y)) {
        type = swipeDelta.x < 0 ? InputType::LEFT : InputType::RIGHT;
        // Only the size is mapped, since the type already tells the direction: 270 pixels on a
        // screen 1080 wide give 0.25.
        delta = Map({0, static_cast<float>(screen.width())}, {0, 1}, std::fabs(swipeDelta.x));
    } else {
        type = swipeDelta.y > 0 ? InputType::UP : InputType::DOWN;
        delta = Map({0, static_cast<float>(screen.height())}, {0, 1}, std::fabs(swipeDelta.y));
    }
    raise(type, delta);
    // The next frame measures from here; without this step, movement already reported would be
    // counted again.
    lastPoint = curPosition;
}

void InputController::ResetInput() {
    isDragging = false;
    lastPoint = swipeDelta = Vector3{};
}

// The ends of inputRange must differ, because their difference is the divisor. Values beyond the
// range extrapolate: 15 from (0, 10) to (0, 1) gives 1.5.
float InputController::Map(Vector2 inputRange, Vector2 outputRange, float numForMapping) {
    return (numForMapping - inputRange.x) * (outputRange.y - outputRange.x) / (inputRange.y - inputRange.x) +
           outputRange.x;
}

}  // namespace RoruzaVIRovudarodizor
