#pragma once
// A transform's world position, rotation and scale in one walk up the hierarchy, for the
// simulation services that need all three for many objects each frame.
//
//   WorldPose p = worldPose(collider.transform());
//   Vector3 corner = p.transformPoint({0.5f, 0.5f, 0.5f});

#include "platform/core/Transform.h"

namespace velmora {

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();   // product of the scales up the hierarchy
    Vector3 transformPoint(Vector3 local) const { return position + rotation * Vector3::scale(scale, local); }
};

inline WorldPose worldPose(const Transform& t) {
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    WorldPose p = worldPose(*t.parent());
    return {p.transformPoint(t.localPosition()), p.rotation * t.localRotation(),
            Vector3::scale(p.scale, t.localScale())};
}

// Largest absolute component: how far a radius reaches under a non-uniform scale.
inline float maxAbsComponent(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// One component of `v`: 0 x, 1 y, 2 z.
inline float axisComponent(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace velmora
