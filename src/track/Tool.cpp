/*
 * Shows one brush model out of several and moves the tool aside once the braid has passed it. At
 * start the type selects the brush, the object's name and whether the slow-down zone is on. Later
 * the body's entry starts a routine that checks the braid's end frame by frame, then hands the
 * sideways move to a tween.
 */
#include "track/Tool.h"

#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"

using namespace velmora;

namespace {
// Indexed by the enum's value, so the order here must follow ColorType.
constexpr std::array<const char*, 11> COLOR_TYPE_NAMES = {
    "Yellow", "Sea", "Orange", "Green", "Coral", "Blue", "Sponge", "Dirt", "Comb", "CombWithNewColor", "StraightComb"};
}

std::span<const char* const> velmoraEnumNames(Tool::ColorType) { return COLOR_TYPE_NAMES; }

std::string Tool::typeName(ColorType type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value >= static_cast<int>(COLOR_TYPE_NAMES.size())) return {};
    return COLOR_TYPE_NAMES[value];
}

// Only 8 to 10 are refused, so values outside the enumeration, such as -1 or 11, count as colours.
bool Tool::isColorType(ColorType type) {
    const int value = static_cast<int>(type);
    return value < static_cast<int>(ColorType::Comb) || value > static_cast<int>(ColorType::StraightComb);
}

void Tool::describe(Fields<Tool>& f) {
    f("_colorType", &Tool::_colorType)
        .required("_brushes", &Tool::_brushes)("_rotators", &Tool::_rotators)
        .required("_timeSlower", &Tool::_timeSlower)("_angle", &Tool::_angle)("_distanseToWait",
                                                                              &Tool::_distanseToWait);
}

void Tool::start() {
    // With no level editor there is no settings-changed hook: the rotators keep the rotation
    // stored in the scene (turned to _angle about local Z by whoever laid the tool out).
    setBrush();
}

// The object is renamed only when a brush exists at the type's index; otherwise it keeps its name
// and the other brushes are hidden.
void Tool::setBrush() {
    const int selected = static_cast<int>(_colorType);
    for (int i = 0; i < static_cast<int>(_brushes.size()); ++i) {
        if (!_brushes[i]) continue;
        if (i == selected) {
            _brushes[i]->gameObject().setActive(true);
            gameObject().setName(typeName(_colorType));
        } else {
            _brushes[i]->gameObject().setActive(false);
        }
    }
    if (_timeSlower) _timeSlower->gameObject().setActive(isColorType(_colorType));
}

void Tool::onTriggerEnter(Collider& other) {
    auto player = other.gameObject().getComponent<PlayerController>();
    if (!player) return;
    startRoutine(removeToolRoutine(player->_endOfBraid));
}

Routine Tool::removeToolRoutine(Ref<Transform> endOfTail) {
    if (!endOfTail) {
        Debug::logWarning(gameObject().runtime(),
                          gameObject().name() + ": the character has no braid end, the tool stays on the track");
        co_return;
    }
    // With the tool at z 50 and a wait of 4, the loop ends once the braid's end reaches z 54.
    while (endOfTail->position().z < transform().position().z + _distanseToWait) {
        co_await nextFrame();
        // The braid's end may vanish during the wait, so it is tested again before the loop reads
        // it.
        if (!endOfTail) co_return;
    }
    const float x = transform().position().x;
    // The sign of x gives the side, with 0 counted as positive: 2 goes to 32, -2 to -32.
    const float target = x >= 0 ? x + SLIDE_DISTANCE : x - SLIDE_DISTANCE;
    tween::moveX(gameObject().runtime(), transform(), target, SLIDE_DURATION);
}
