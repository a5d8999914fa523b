#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "app/Primitives.h"
#include "app/Projection.h"

using namespace velmora;
using namespace velmora::app;

namespace {

struct ShapeCase {
    const char* name;
    PrimitiveShape shape;
    Vector3 size;
    size_t triangles;
    bool closed;
    int segments = ROUND_SEGMENTS;
};

const ShapeCase SHAPES[] = {
    {"box", PrimitiveShape::Box, {1, 2, 3}, 12, true},
    // 12 segments × 6 bands, the pole bands losing one half of each quad.
    {"sphere", PrimitiveShape::Sphere, {1, 1, 1}, 12 * 2 * 6 - 2 * 12, true},
    {"cylinder", PrimitiveShape::Cylinder, {0.5f, 2, 0.5f}, 12 * 4, true},
    {"capsule", PrimitiveShape::Capsule, {1, 3, 1}, 12 * 2 * 7 - 2 * 12, true},
    {"quad", PrimitiveShape::Quad, {2, 1, 0}, 2, false},
    // The far-away detail level: 8 segments × 4 bands, two bands per cap.
    {"sphere8", PrimitiveShape::Sphere, {1, 2, 1}, 8 * 2 * 4 - 2 * 8, true, 8},
    {"capsule8", PrimitiveShape::Capsule, {1, 3, 1}, 8 * 2 * 5 - 2 * 8, true, 8},
    {"cylinder8", PrimitiveShape::Cylinder, {1, 1, 1}, 8 * 4, true, 8},
    // Asked for fewer, or for a count the outline would not reach its box with: rounded to 8.
    {"sphere6", PrimitiveShape::Sphere, {1, 1, 1}, 8 * 2 * 4 - 2 * 8, true, 6},
    {"cylinder10", PrimitiveShape::Cylinder, {1, 1, 1}, 8 * 4, true, 10},
};

using Point = std::tuple<long, long, long>;
Point key(Vector3 v) { return {std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4)}; }

}  // namespace

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, CountBoundsAndClosure) {
    const ShapeCase& c = GetParam();
    PrimitiveMesh m = buildPrimitive(c.shape, c.size, c.segments);
    EXPECT_EQ(m.triangles.size(), c.triangles);

    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    std::map<std::pair<Point, Point>, int> edges;
    for (auto& t : m.triangles) {
        for (Vector3 v : {t.a, t.b, t.c}) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        Vector3 vs[3] = {t.a, t.b, t.c};
        for (int i = 0; i < 3; ++i) ++edges[{key(vs[i]), key(vs[(i + 1) % 3])}];
    }
    // The mesh fills its size, centred on the origin.
    EXPECT_NEAR(hi.x - lo.x, c.size.x, 1e-4);
    EXPECT_NEAR(hi.y - lo.y, c.size.y, 1e-4);
    EXPECT_NEAR(hi.z - lo.z, c.size.z, 1e-4);
    EXPECT_NEAR(hi.y + lo.y, 0, 1e-4);

    if (c.closed) {
        // Closed and consistently wound: each directed edge once, with its reverse once.
        for (auto& [e, n] : edges) {
            EXPECT_EQ(n, 1) << c.name << " has a doubled edge";
            EXPECT_EQ(edges.count({e.second, e.first}), 1u) << c.name << " has an open edge";
        }
    }
}

TEST_P(PrimitiveShapes, NormalsPointOutward) {
    const ShapeCase& c = GetParam();
    PrimitiveMesh m = buildPrimitive(c.shape, c.size, c.segments);
    for (auto& t : m.triangles) {
        EXPECT_NEAR(t.normal.length(), 1, 1e-4);
        Vector3 centroid = (t.a + t.b + t.c) / 3;
        Vector3 wound = Vector3::cross(t.b - t.a, t.c - t.a).normalized();
        EXPECT_GT(Vector3::dot(wound, t.normal), 0.999f);
        if (c.closed) EXPECT_GT(Vector3::dot(t.normal, centroid), 0) << c.name;
        else EXPECT_LT(t.normal.z, -0.999f) << "a quad faces -Z";
    }
}

INSTANTIATE_TEST_SUITE_P(AppPrimitives, PrimitiveShapes, ::testing::ValuesIn(SHAPES),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class AppProjection : public ::testing::Test {
protected:
    // Camera at the origin looking along +Z.
    Projector projector{CameraView{{0, 0, 0}, Quaternion::identity(), 90, 0.3f, 100}, 540, 960};
    TriangleBatch batch{projector};
};

TEST_F(AppProjection, CentreProjectsToTheMiddleAndUpIsUp) {
    Vector2 s;
    ASSERT_TRUE(projector.worldToScreen({0, 0, 10}, s));
    EXPECT_FLOAT_EQ(s.x, 270);
    EXPECT_FLOAT_EQ(s.y, 480);
    ASSERT_TRUE(projector.worldToScreen({1, 1, 10}, s));
    EXPECT_GT(s.x, 270);
    EXPECT_LT(s.y, 480) << "world up is screen up (smaller SDL y)";
    EXPECT_FALSE(projector.worldToScreen({0, 0, -5}, s)) << "behind the camera";
    EXPECT_FALSE(projector.worldToScreen({0, 0, 200}, s)) << "past the far plane";
}

TEST_F(AppProjection, OnlyTheFacesTowardTheCameraAreKept) {
    batch.add(buildPrimitive(PrimitiveShape::Box, Vector3::one()), Pose{{0, 0, 5}, Quaternion::identity()},
              Color::red());
    batch.sortBackToFront();
    EXPECT_EQ(batch.triangleCount(), 2) << "head-on, only the -Z face shows";

    batch.clear();
    batch.add(buildPrimitive(PrimitiveShape::Quad, Vector3::one()), Pose{{0, 0, 5}, Quaternion::euler(0, 180, 0)},
              Color::red());
    EXPECT_EQ(batch.triangleCount(), 0) << "a quad seen from behind";
}

TEST_F(AppProjection, GroundUnderTheCameraIsClippedNotDropped) {
    // A floor running from behind the camera to far ahead: every triangle crosses the near plane.
    Pose floor{{0, -1, 0}, Quaternion::euler(90, 0, 0), {10, 100, 1}};
    batch.add(buildPrimitive(PrimitiveShape::Quad, Vector3::one()), floor, Color::white());
    batch.sortBackToFront();
    ASSERT_GT(batch.triangleCount(), 0);
    for (const SDL_Vertex& v : batch.vertices()) EXPECT_GT(v.position.y, 480) << "the floor lies below the horizon";
}

TEST_F(AppProjection, FartherTrianglesComeFirstAndTiesKeepTheirOrder) {
    auto box = buildPrimitive(PrimitiveShape::Box, Vector3::one());
    batch.add(box, Pose{{0, 0, 3}, Quaternion::identity()}, Color{1, 0, 0});    // near, red
    batch.add(box, Pose{{0, 0, 20}, Quaternion::identity()}, Color{0, 0, 1});   // far, blue
    batch.sortBackToFront();
    ASSERT_EQ(batch.triangleCount(), 4);
    EXPECT_GT(batch.vertices().front().color.b, 0) << "the far box is painted first";
    EXPECT_GT(batch.vertices().back().color.r, 0) << "the near box is painted last, over it";

    // Two quads at one depth: the one added later paints over, frame after frame.
    batch.clear();
    auto quad = buildPrimitive(PrimitiveShape::Quad, Vector3::one());
    batch.add(quad, Pose{{0, 0, 5}, Quaternion::identity()}, Color{0, 1, 0});
    batch.add(quad, Pose{{0, 0, 5}, Quaternion::identity()}, Color{1, 0, 0});
    batch.sortBackToFront();
    ASSERT_EQ(batch.triangleCount(), 4);
    for (int i = 0; i < 6; ++i) EXPECT_GT(batch.vertices()[i].color.g, 0) << i;
    for (int i = 6; i < 12; ++i) EXPECT_GT(batch.vertices()[i].color.r, 0) << i;
}

TEST_F(AppProjection, TrianglesOutsideTheViewAreDroppedAndTheRestKept) {
    auto box = buildPrimitive(PrimitiveShape::Box, Vector3::one());
    // Beside, above and below the 90° view at distance 5, and one straddling its right edge.
    for (Vector3 at : {Vector3{-8, 0, 5}, Vector3{8, 0, 5}, Vector3{0, 12, 5}, Vector3{0, -12, 5}})
        batch.add(box, Pose{at, Quaternion::identity()}, Color::red());
    EXPECT_EQ(batch.triangleCount(), 0);
    EXPECT_FALSE(projector.sphereVisible(projector.toView({-8, 0, 5}), 0.87f));
    EXPECT_TRUE(projector.sphereVisible(projector.toView({3.2f, 0, 5}), 0.87f)) << "the corner still shows";
    batch.add(box, Pose{{3.2f, 0, 5}, Quaternion::identity()}, Color::red());
    EXPECT_GT(batch.triangleCount(), 0);

    // A long floor reaching far to the side keeps only pieces that touch the view.
    batch.clear();
    batch.add(buildPrimitive(PrimitiveShape::Quad, Vector3::one()),
              Pose{{40, -1, 10}, Quaternion::euler(90, 0, 0), {100, 10, 1}}, Color::white());
    ASSERT_GT(batch.triangleCount(), 0);
    for (size_t i = 0; i < batch.vertices().size(); i += 3) {
        bool anyInside = false;
        for (size_t k = 0; k < 3; ++k) anyInside |= batch.vertices()[i + k].position.x <= 540 + 1e-3f;
        EXPECT_TRUE(anyInside) << "triangle " << i / 3 << " lies wholly right of the screen";
    }
}

TEST(AppPrimitiveDetail, SmallShapesTakeFewerSegmentsWithinHalfAPixel) {
    const std::pair<float, int> cases[] = {{0, 8},  {3.5f, 8}, {6.5f, 8},
                                           {7, 12}, {400, 12}, {std::numeric_limits<float>::infinity(), 12}};
    for (auto [radius, segments] : cases) {
        EXPECT_EQ(roundSegmentsFor(radius), segments) << radius << " px";
        EXPECT_LE(radius * (1 - std::cos(PI / static_cast<float>(segments))),
                  segments == ROUND_SEGMENTS ? radius : ROUND_TOLERANCE_PX);
    }
}

TEST(AppLighting, FacesTowardTheLightAreBrighter) {
    EXPECT_GT(lightFactor({0, 1, 0}), lightFactor({1, 0, 0}));
    EXPECT_FLOAT_EQ(lightFactor({0, -1, 0}), AMBIENT);
    EXPECT_LE(lightFactor(-LIGHT_DIRECTION.normalized()), 1.0f + 1e-6f);
}
