#pragma once
// Flat-shaded primitive meshes: box, sphere, cylinder, capsule, quad, coin and dome, as triangle
// lists.
//
// Every mesh is centred on the origin and fills `size` (its bounding box): a box of that size,
// an ellipsoid, a cylinder, capsule or coin standing along Y with the diameter from X and Z, and a quad
// in the XY plane facing -Z (one-sided, like a sign seen by a camera looking along +Z). A dome is
// the ellipsoid's upper half, open below: the same faces as the sphere above its middle, for a
// shape sunk in the ground past its middle, whose lower half nobody sees. Triangles wind so that
// cross(b - a, c - a) points out of the mesh; closed shapes share every edge between exactly two
// triangles.
//
// Round shapes take fewer segments when they are small on screen (`roundSegmentsFor`), as long
// as the outline stays within half a pixel of the full-detail one.
//
//   PrimitiveMesh box = buildPrimitive(PrimitiveShape::Box, {1, 2, 1});
//   for (const MeshTriangle& t : box.triangles) draw(t);
//   PrimitiveMesh far = buildPrimitive(PrimitiveShape::Sphere, {1, 1, 1}, roundSegmentsFor(4.0f));

#include <vector>

#include "platform/core/Math.h"

namespace velmora::app {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Quad, Coin, Dome };

struct MeshTriangle {
    Vector3 a, b, c;
    Vector3 normal;   // unit, outward
};

struct PrimitiveMesh {
    std::vector<MeshTriangle> triangles;
};

// Segments around the round shapes; enough to read as round at phone size, cheap for hundreds.
inline constexpr int ROUND_SEGMENTS = 12;
// Latitude bands of a full-detail sphere (a capsule's caps take half each); half the segments.
inline constexpr int SPHERE_BANDS = ROUND_SEGMENTS / 2;
// The fewest segments a round shape is built with.
inline constexpr int MIN_ROUND_SEGMENTS = 8;
// How far (pixels) a simpler outline may fall inside the round one.
inline constexpr float ROUND_TOLERANCE_PX = 0.5f;

// Builds the mesh of a shape filling `size`; round shapes get `segments` around (rounded down
// to a multiple of 4, so the outline still touches all four sides of the box, and at least
// MIN_ROUND_SEGMENTS) and half as many latitude bands.
PrimitiveMesh buildPrimitive(PrimitiveShape shape, Vector3 size, int segments = ROUND_SEGMENTS);
// Segments a round shape of this screen radius needs: MIN_ROUND_SEGMENTS while that keeps the
// outline within ROUND_TOLERANCE_PX, else ROUND_SEGMENTS. A shape showing only `contrast` (0..1)
// of its colour against what lies behind it (fogged) may stray as much further as it fades. A coin,
// built with twice the segments around, keeps its outline as close up to twice the radius.
int roundSegmentsFor(float pixelRadius, float contrast = 1, PrimitiveShape shape = PrimitiveShape::Sphere);

}  // namespace velmora::app
