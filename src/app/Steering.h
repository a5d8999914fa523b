#pragma once
// How the autoplay aims the braid: a pure choice of angle from what lies on the track.
//
// The braid trails behind the character and turns with it. Held at angle a (degrees, 0 straight
// back, positive towards +X), it sweeps, as the character runs past a spot, every X from
// inner·sin a to outer·sin a, widened by its radius. Each `TrackMark` is a spot worth sweeping
// (a good gate, a coin, a brush, a comb, a waterfall) or worth missing (a bad gate, a curly
// obstacle, a dirt tap, the sponge). The choice looks at the row of marks standing with the
// first one not yet passed (both gates of a pair), once it is within reach, and holds the braid
// straight back or swung out to one side, whichever sweeps the most wanted and the fewest
// unwanted marks of that row; straight back wins a tie.
//
//   BraidReach reach = braidReach(hairScale);
//   float angle = chooseBraidAngle(marks, characterZ, reach);
//   Vector2 stick = stickForAngle(angle);     // the joystick direction that holds it there

#include <vector>

#include "platform/core/Math.h"

namespace velmora::app {

struct TrackMark {
    float zMin = 0, zMax = 0;   // world Z the mark spans
    float xMin = 0, xMax = 0;   // world X the braid must (or must not) sweep
    bool wanted = true;
};

// Distances from the character's axis, in world units.
struct BraidReach {
    float inner = 0.45f;    // the near end of the braid's axis
    float outer = 3.05f;    // the far end
    float radius = 0.35f;   // its thickness around that axis
};

// The reach of the shipped braid at a uniform scale of the hair.
BraidReach braidReach(float hairScale);

// Degrees; 0 when nothing is within reach.
float chooseBraidAngle(const std::vector<TrackMark>& marks, float characterZ, const BraidReach& reach);

// The joystick direction (length 1) that turns the braid to `angle`.
Vector2 stickForAngle(float angle);

inline constexpr float SIDE_ANGLE = 80;      // degrees: the braid swung out to one side
inline constexpr float REACT_AHEAD = 5;      // world units before a mark at which the aim changes

}  // namespace velmora::app
