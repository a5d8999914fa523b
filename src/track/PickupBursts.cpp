/*
 * Remembers only the latest burst's frame, point and kind, so a request is compared with that one
 * and not with earlier ones of the same frame.
 */
#include "track/PickupBursts.h"

using namespace velmora;

bool PickupBursts::madeThisFrame(Vector3 point, const std::string& kind) const {
    return runtime().time().frameCount == _frame && kind == _kind &&
           (point - _point).sqrLength() < SAME_SPOT * SAME_SPOT;
}

bool PickupBursts::firstThisFrame(Vector3 point, const std::string& kind) {
    if (madeThisFrame(point, kind)) return false;
    _frame = runtime().time().frameCount;
    _point = point;
    _kind = kind;
    return true;
}

void PickupBursts::clear() { _frame = -1; }
