/*
 * Works out an element's screen rectangle from its object's position and scale.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace velmora {

ScreenRect RectTransform::screenRect() const {
    const Vector3 p = transform().position();
    const Vector3 s = transform().lossyScale();
    // The absolute scale keeps min at or below max, which contains() relies on.
    const float w = size.x * std::fabs(s.x);
    const float h = size.y * std::fabs(s.y);
    // A mirrored axis puts the pivot's share on the other side.
    const float px = s.x < 0 ? 1 - pivot.x : pivot.x;
    const float py = s.y < 0 ? 1 - pivot.y : pivot.y;
    // With w = 100 and pivot.x = 0.2, min.x lies 20 pixels left of the position, or 80 when
    // mirrored.
    const Vector2 min{p.x - px * w, p.y - py * h};
    return {min, {min.x + w, min.y + h}};
}

void RectTransform::describe(Fields<RectTransform>& f) {
    f("size", &RectTransform::size)("pivot", &RectTransform::pivot);
}

}  // namespace velmora
