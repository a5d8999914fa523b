#pragma once
// Small scene components for designers.
//
// DoNotDestroy keeps its object (its whole root hierarchy) alive across scene loads.
// RayDrawer describes a fan of parallel debug rays from its object; its drawing step (never run by
// the frame) returns the rays for a debug-draw service to show. This runtime has none, so nothing
// is drawn.
// VisualPosition is an editor marker (a sphere of `radius`); the running game draws nothing.
//
//   { "type": "RayDrawer", "fields": { "countOfRays": 3, "rayLenght": 20 } }
//   std::vector<DebugRay> rays = drawer->DrawRays();

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace RoruzaVIRovudarodizor {

// Marks its object to survive scene loads.
class DoNotDestroy : public velmora::Component {
public:
    void awake() override;
};

// One debug ray: from `start` along `direction` (its length included), in `color`.
struct DebugRay {
    velmora::Vector3 start;
    velmora::Vector3 direction;
    velmora::Color color;
};

class RayDrawer : public velmora::Component {
public:
    velmora::Vector3 rayDirection{0, 0, 1};
    velmora::Vector3 shiftDirection{0, 1, 0};
    float distanceBetweenRays = 2;
    unsigned countOfRays = 1;
    float rayLenght = 100;
    velmora::Color color{1, 0, 0, 1};

    // The rays for this frame: ray i starts i × distanceBetweenRays along shiftDirection from the
    // object and runs rayLenght along rayDirection (both directions normalised).
    std::vector<DebugRay> DrawRays() const;

    static void describe(velmora::Fields<RayDrawer>& f);
};

class VisualPosition : public velmora::Component {
public:
    float radius = 1;
    velmora::Color color{1, 0, 0, 1};

    static void describe(velmora::Fields<VisualPosition>& f);
};

}  // namespace RoruzaVIRovudarodizor
