#include "track/PickupBursts.h"

using namespace velmora;

bool PickupBursts::firstThisFrame(Vector3 point, const std::string& kind) {
    const int frame = runtime().time().frameCount;
    if (frame == _frame && kind == _kind && (point - _point).sqrLength() < SAME_SPOT * SAME_SPOT) return false;
    _frame = frame;
    _point = point;
    _kind = kind;
    return true;
}

void PickupBursts::clear() { _frame = -1; }
