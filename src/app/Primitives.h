#pragma once
// Flat-shaded primitive meshes: box, sphere, cylinder, capsule and quad, as triangle lists.
//
// Every mesh is centred on the origin and fills `size` (its bounding box): a box of that size,
// an ellipsoid, a cylinder or capsule standing along Y with the diameter from X and Z, and a quad
// in the XY plane facing -Z (one-sided, like a sign seen by a camera looking along +Z). Triangles
// wind so that cross(b - a, c - a) points out of the mesh; closed shapes share every edge between
// exactly two triangles.
//
//   PrimitiveMesh box = buildPrimitive(PrimitiveShape::Box, {1, 2, 1});
//   for (const MeshTriangle& t : box.triangles) draw(t);

#include <vector>

#include "platform/core/Math.h"

namespace velmora::app {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Quad };

struct MeshTriangle {
    Vector3 a, b, c;
    Vector3 normal;   // unit, outward
};

struct PrimitiveMesh {
    std::vector<MeshTriangle> triangles;
};

// Segments around the round shapes; enough to read as round at phone size, cheap for hundreds.
inline constexpr int ROUND_SEGMENTS = 12;
// Latitude bands of a sphere (a capsule's caps take half each).
inline constexpr int SPHERE_BANDS = 6;

// Builds the mesh of a shape filling `size`.
PrimitiveMesh buildPrimitive(PrimitiveShape shape, Vector3 size);

}  // namespace velmora::app
