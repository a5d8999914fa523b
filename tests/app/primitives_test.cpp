#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "app/render/Primitives.h"
#include "app/render/Projection.h"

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

TEST_F(AppProjection, MeshesOutsideTheViewAreNotSent) {
    // Beside, above and below the 90° view at distance 5, and one straddling its right edge.
    for (Vector3 at : {Vector3{-8, 0, 5}, Vector3{8, 0, 5}, Vector3{0, 12, 5}, Vector3{0, -12, 5}, Vector3{0, 0, -3},
                       Vector3{0, 0, 200}})
        EXPECT_FALSE(projector.sphereVisible(projector.toView(at), 0.87f)) << at.x << " " << at.y << " " << at.z;
    EXPECT_TRUE(projector.sphereVisible(projector.toView({3.2f, 0, 5}), 0.87f)) << "the corner still shows";
    EXPECT_TRUE(projector.sphereVisible(projector.toView({0, 0, 0.1f}), 0.5f)) << "reaching past the near plane";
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

// Fog fades a shape toward what lies behind it, so its outline may stray as much further: the
// detail follows the radius times the contrast it keeps, and a shape at the near plane stays whole.
TEST(AppPrimitiveDetail, FoggedShapesMayBeCoarserAsTheyFade) {
    EXPECT_FLOAT_EQ(fogContrast(10, 45, 190), 1);
    EXPECT_FLOAT_EQ(fogContrast(117.5f, 45, 190), 0.75f);
    EXPECT_FLOAT_EQ(fogContrast(400, 45, 190), 0);
    struct Case {
        float radius, contrast;
        int segments;
    };
    const Case cases[] = {
        {20, 1, 12}, {20, 0.75f, 12}, {20, 0.25f, 8}, {400, 0, 8}, {std::numeric_limits<float>::infinity(), 0, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(roundSegmentsFor(c.radius, c.contrast), c.segments) << c.radius << " px at " << c.contrast;
}

// A coin goes round with twice the segments of other shapes: its coarser level, read off the mesh
// itself, keeps the outline within the tolerance up to the radius at which it is chosen.
TEST(AppPrimitiveDetail, CoinsKeepTheirOutlineAtTheirOwnSegments) {
    auto around = [](int segments) {
        std::set<std::pair<long, long>> rim;
        for (const MeshTriangle& t : buildPrimitive(PrimitiveShape::Coin, {1, 1, 1}, segments).triangles)
            for (Vector3 v : {t.a, t.b, t.c})
                if (std::abs(std::hypot(v.x, v.z) - 0.5f) < 1e-4f)
                    rim.insert({std::lround(v.x * 1e4), std::lround(v.z * 1e4)});
        return static_cast<float>(rim.size());
    };
    const float coarse = around(MIN_ROUND_SEGMENTS), full = around(ROUND_SEGMENTS);
    EXPECT_EQ(coarse, 2 * MIN_ROUND_SEGMENTS);
    struct Case {
        PrimitiveShape shape;
        float radius;
        int segments;
    };
    const Case cases[] = {{PrimitiveShape::Coin, 6, 8},
                          {PrimitiveShape::Coin, 20, 8},
                          {PrimitiveShape::Coin, 26, 8},
                          {PrimitiveShape::Coin, 27, 12},
                          {PrimitiveShape::Sphere, 20, 12}};
    for (const Case& c : cases) {
        const int got = roundSegmentsFor(c.radius, 1, c.shape);
        EXPECT_EQ(got, c.segments) << c.radius << " px";
        if (c.shape == PrimitiveShape::Coin) {
            EXPECT_LE(c.radius * (1 - std::cos(PI / (got == ROUND_SEGMENTS ? full : coarse))),
                      got == ROUND_SEGMENTS ? c.radius : ROUND_TOLERANCE_PX);
        }
    }
}

// A taller screen packs more pixels into the same size in the hand: detail goes by the radius on a
// screen of DETAIL_ROWS, so it is the same at 540×960 and 1080×1920, and a smaller screen keeps its own.
TEST(AppPrimitiveDetail, DetailGoesByTheSizeOnAScreenOfDetailRows) {
    const CameraView camera{{0, 0, -10}, Quaternion{}};
    const Vector3 center{0, 0, 20};
    const float small = Projector(camera, 270, 480).pixelRadius(center, 1);
    const struct {
        int width, height;
        float detail;
    } cases[] = {{270, 480, small}, {540, 960, 2 * small}, {1080, 1920, 2 * small}, {1440, 2560, 2 * small}};
    for (const auto& c : cases) {
        const Projector view(camera, c.width, c.height);
        EXPECT_NEAR(view.detailRadius(center, 1), c.detail, 1e-3f) << c.height;
        EXPECT_LE(view.detailRadius(center, 1), view.pixelRadius(center, 1));
    }
}

// A coin is not convex (its faces sit inside the rim), so it is checked apart from the table: it
// fills its size, is closed, and its face lies below the rim on both sides.
// A dome stands in for a sphere sunk past its middle: at each detail it keeps exactly the
// sphere's faces above the middle and nothing below it.
TEST(AppPrimitiveDome, TheSpheresFacesAboveItsMiddle) {
    const Vector3 size{30, 10, 42};
    for (int segments : {ROUND_SEGMENTS, MIN_ROUND_SEGMENTS, 6}) {
        auto faces = [&](PrimitiveShape shape, bool upperOnly) {
            std::set<std::tuple<Point, Point, Point>> out;
            for (const MeshTriangle& t : buildPrimitive(shape, size, segments).triangles)
                if (!upperOnly || std::min({t.a.y, t.b.y, t.c.y}) > -1e-4f) out.insert({key(t.a), key(t.b), key(t.c)});
            return out;
        };
        const auto dome = faces(PrimitiveShape::Dome, false), upper = faces(PrimitiveShape::Sphere, true);
        EXPECT_FALSE(dome.empty());
        EXPECT_EQ(dome, upper) << segments << " segments";
        EXPECT_EQ(2 * dome.size(), buildPrimitive(PrimitiveShape::Sphere, size, segments).triangles.size())
            << "half the sphere";
    }
}

TEST(AppPrimitiveCoin, FacesSunkInsideAClosedRim) {
    const Vector3 size{0.8f, 0.12f, 0.8f};
    PrimitiveMesh m = buildPrimitive(PrimitiveShape::Coin, size);
    ASSERT_FALSE(m.triangles.empty());
    std::map<std::pair<Point, Point>, int> edges;
    float top = -1, centreTop = -1, widest = 0;
    for (auto& t : m.triangles) {
        Vector3 vs[3] = {t.a, t.b, t.c};
        for (int i = 0; i < 3; ++i) {
            ++edges[{key(vs[i]), key(vs[(i + 1) % 3])}];
            top = std::max(top, vs[i].y);
            widest = std::max(widest, std::hypot(vs[i].x, vs[i].z));
            if (std::hypot(vs[i].x, vs[i].z) < 1e-4f) centreTop = std::max(centreTop, vs[i].y);
        }
    }
    EXPECT_NEAR(top, size.y / 2, 1e-4);
    EXPECT_NEAR(widest, size.x / 2, 1e-4);
    EXPECT_LT(centreTop, 0.8f * top) << "the face is sunk below the rim";
    for (auto& [e, n] : edges) {
        EXPECT_EQ(n, 1) << "a doubled edge";
        EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "an open edge";
    }
}
