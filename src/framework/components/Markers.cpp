/*
 * Backs three small scene components: one hands its object to the runtime in awake, one computes
 * debug rays on request, and one only exposes its fields. DrawRays reads the transform and the
 * fields afresh at each call and keeps no state.
 */
#include "framework/components/Markers.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace RoruzaVIRovudarodizor {

void DoNotDestroy::awake() { gameObject().runtime().dontDestroyOnLoad(gameObject()); }

std::vector<DebugRay> RayDrawer::DrawRays() const {
    const velmora::Vector3 origin = transform().position();
    // Normalised first, so the length of shiftDirection does not matter: (0, 5, 0) with a distance
    // of 2 starts three rays 0, 2 and 4 above the origin.
    const velmora::Vector3 shift = shiftDirection.normalized() * distanceBetweenRays;
    const velmora::Vector3 ray = rayDirection.normalized() * rayLenght;
    std::vector<DebugRay> rays;
    rays.reserve(countOfRays);
    for (unsigned i = 0; i < countOfRays; ++i)
        rays.push_back(DebugRay{origin + shift * static_cast<float>(i), ray, color});
    return rays;
}

void RayDrawer::describe(velmora::Fields<RayDrawer>& f) {
    f("rayDirection", &RayDrawer::rayDirection)("shiftDirection", &RayDrawer::shiftDirection)(
        "distanceBetweenRays", &RayDrawer::distanceBetweenRays)("countOfRays", &RayDrawer::countOfRays)(
        "rayLenght", &RayDrawer::rayLenght)("color", &RayDrawer::color);
}

void VisualPosition::describe(velmora::Fields<VisualPosition>& f) {
    f("radius", &VisualPosition::radius)("color", &VisualPosition::color);
}

}  // namespace RoruzaVIRovudarodizor
