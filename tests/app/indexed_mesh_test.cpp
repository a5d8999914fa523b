/*
 * Builds each primitive shape as a plain triangle list, turns it into an indexed mesh and compares
 * the two. The first test proves triangle by triangle that indexing loses nothing and keeps flat
 * shading correct; the second that it really shares vertices on round shapes.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/render/Primitives.h"
#include "app/render/WorldPass.h"

using namespace velmora;
using namespace velmora::app;

namespace {

struct IndexCase {
    const char* name;
    PrimitiveShape shape;
    Vector3 size;
    int segments;
};

const IndexCase SHAPES[] = {
    {"box", PrimitiveShape::Box, {1, 2, 3}, ROUND_SEGMENTS},
    {"sphere", PrimitiveShape::Sphere, {1, 1, 1}, ROUND_SEGMENTS},
    {"coarse sphere", PrimitiveShape::Sphere, {2, 1, 2}, MIN_ROUND_SEGMENTS},
    {"cylinder", PrimitiveShape::Cylinder, {0.5f, 2, 0.5f}, ROUND_SEGMENTS},
    {"capsule", PrimitiveShape::Capsule, {1, 3, 1}, ROUND_SEGMENTS},
    {"quad", PrimitiveShape::Quad, {1, 0, 1}, ROUND_SEGMENTS},
    {"coin", PrimitiveShape::Coin, {1, 1, 0.2f}, ROUND_SEGMENTS},
};

// Exact comparison is intended: indexing should carry coordinates over, not recompute them.
bool same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// Drawn by index, a mesh must keep every triangle where it was and wound as it was, and light
// each one by its own face: GL takes a flat face's normal from its last corner.
TEST(IndexedMesh, EveryTriangleKeepsItsCornersWindingAndOwnFaceNormal) {
    for (const IndexCase& c : SHAPES) {
        SCOPED_TRACE(c.name);
        const PrimitiveMesh mesh = buildPrimitive(c.shape, c.size, c.segments);
        const IndexedMesh indexed = indexMesh(mesh);
        // Three indices for each triangle, in the same order, let triangle i be found at index i *
        // 3 below.
        ASSERT_EQ(indexed.indices.size(), mesh.triangles.size() * 3);
        // Vertices are stored as pairs, position then normal, so vertex n has its position at 2n
        // and its normal at 2n + 1.
        const size_t vertexCount = indexed.vertices.size() / 2;
        std::set<uint32_t> lastCorners;
        for (size_t i = 0; i < mesh.triangles.size(); ++i) {
            const MeshTriangle& t = mesh.triangles[i];
            const uint32_t* corner = &indexed.indices[i * 3];
            // Has to come before the lookups below, which use these indices to read the vertex
            // array.
            for (int k = 0; k < 3; ++k) ASSERT_LT(corner[k], vertexCount);
            auto position = [&](int k) { return indexed.vertices[corner[k] * 2]; };
            EXPECT_TRUE(same(position(0), t.a) && same(position(1), t.b) && same(position(2), t.c)) << "triangle " << i;
            const Vector3 normal = indexed.vertices[corner[2] * 2 + 1], face = faceNormal(t);
            EXPECT_TRUE(same(normal, face)) << "triangle " << i;
            // Two triangles sharing a last corner would also share its normal. The set refuses a
            // repeated index, which makes second false.
            EXPECT_TRUE(lastCorners.insert(corner[2]).second) << "triangle " << i << " shares its last corner";
        }
    }
}

TEST(IndexedMesh, RoundShapesShadeFarFewerVerticesThanThreeATriangle) {
    for (PrimitiveShape shape : {PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder}) {
        const PrimitiveMesh mesh = buildPrimitive(shape, {1, 2, 1});
        const IndexedMesh indexed = indexMesh(mesh);
        // Unshared, 100 triangles would need 300 vertices; here they must stay under 150. They
        // cannot go below 100, as each triangle needs a last corner of its own.
        EXPECT_LT(indexed.vertices.size() / 2, mesh.triangles.size() * 3 / 2) << static_cast<int>(shape);
    }
}
