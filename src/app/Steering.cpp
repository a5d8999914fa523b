#include "app/Steering.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::app {
namespace {

// The shipped braid's collider, from the character's axis at scale 1: the hair object stands
// 0.3 behind it, the capsule's caps 0.15 and 2.75 further, 0.35 thick; all but the 0.3 scale.
constexpr float HAIR_OFFSET = 0.3f;
constexpr float INNER_CAP = 0.15f;
constexpr float OUTER_CAP = 2.75f;
constexpr float CAP_RADIUS = 0.35f;
// A swung braid crosses a spot almost at once; a straight one needs its whole length.
constexpr float SWUNG_HOLD = 0.6f;
// Marks starting this close behind the next one are taken together with it.
constexpr float ROW_DEPTH = 1.0f;

// The X the braid sweeps when held at `angle`.
bool sweeps(float angle, const TrackMark& m, const BraidReach& reach) {
    const float s = std::sin(angle * DEG_TO_RAD);
    const float lo = std::min(reach.inner * s, reach.outer * s) - reach.radius;
    const float hi = std::max(reach.inner * s, reach.outer * s) + reach.radius;
    return lo <= m.xMax && m.xMin <= hi;
}

// How much good holding the braid at `angle` does to one mark.
int value(float angle, const TrackMark& m, const BraidReach& reach) {
    if (!sweeps(angle, m, reach)) return 0;
    return m.wanted ? 1 : -1;
}

}  // namespace

BraidReach braidReach(float hairScale) {
    return {HAIR_OFFSET + INNER_CAP * hairScale, HAIR_OFFSET + OUTER_CAP * hairScale, CAP_RADIUS * hairScale};
}

float chooseBraidAngle(const std::vector<TrackMark>& marks, float characterZ, const BraidReach& reach) {
    // The marks not yet passed; how long a mark counts as ahead depends on how it is swept.
    auto passed = [&](const TrackMark& m) {
        return characterZ > m.zMax + std::max(SWUNG_HOLD, reach.outer + reach.radius);
    };
    const TrackMark* next = nullptr;
    for (const TrackMark& m : marks)
        if (!passed(m) && (!next || m.zMin < next->zMin)) next = &m;
    if (!next || next->zMin - characterZ > REACT_AHEAD) return 0;
    // Everything standing in the same row as the next mark (both gates of a pair) counts.
    float best = 0;
    int bestValue = std::numeric_limits<int>::min();
    for (float angle : {0.0f, SIDE_ANGLE, -SIDE_ANGLE}) {
        int total = 0;
        for (const TrackMark& m : marks)
            if (!passed(m) && m.zMin <= next->zMax + ROW_DEPTH) total += value(angle, m, reach);
        if (total > bestValue) {
            best = angle;
            bestValue = total;
        }
    }
    return best;
}

Vector2 stickForAngle(float angle) {
    const float a = angle * DEG_TO_RAD;
    return {-std::sin(a), -std::cos(a)};
}

}  // namespace velmora::app
