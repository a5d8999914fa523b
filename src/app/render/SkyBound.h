#pragma once
// How much of the screen the sky can show through. The sky is drawn after the opaque world on the
// far plane, so each of its pixels costs a depth test even where land covers it; a frame that
// knows a flat stretch of opaque ground hides everything beyond it can spare the sky the rows
// that ground fills from edge to edge.
//
//   Projector view(frame.camera, 1080, 1920);
//   const int rows = skyRows(view, *frame.coveredBelow);   // draw the sky over rows [0, rows)

#include <array>

#include "app/render/Projection.h"

namespace velmora::app {

// A flat convex quad, its corners in order round it so that cross(b - a, c - a) points to the side
// it is seen from: every line of sight that meets it from that side has met opaque geometry by then.
using CoverQuad = std::array<Vector3, 4>;

// The screen rows, counted from the top, that the sky may still show through: the whole height
// unless `cover` provably fills every pixel below them across the full width (with a little margin).
int skyRows(const Projector& view, const CoverQuad& cover);

}  // namespace velmora::app
