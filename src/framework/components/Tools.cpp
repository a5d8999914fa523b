/*
 * Helpers that keep no state of their own; StopRoutine changes the handle passed to it.
 */
#include "framework/components/Tools.h"

#include <algorithm>

namespace RoruzaVIRovudarodizor {

float Tools::Map(velmora::Vector2 inputRange, velmora::Vector2 outputRange, float numForMapping) {
    // The output range may run backwards: {0, 10} to {1, 0} maps 4 to 0.6.
    return (numForMapping - inputRange.x) * (outputRange.y - outputRange.x) / (inputRange.y - inputRange.x) +
           outputRange.x;
}

bool Tools::HasParameter(const velmora::Animator& animator, const std::string& paramName) {
    return std::ranges::any_of(animator.parameters(), [&](const auto& p) { return p.name == paramName; });
}

void Tools::StopRoutine(velmora::RoutineHandle& routine, velmora::Component& owner) {
    // A cleared handle ends here, so a second call does nothing.
    if (routine == velmora::RoutineHandle()) return;
    owner.stopRoutine(routine);
    routine = velmora::RoutineHandle();
}

}  // namespace RoruzaVIRovudarodizor
