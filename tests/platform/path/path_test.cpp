/*
 * Tests a path built from cubic Bezier points: its length, the point and rotation at a distance,
 * and the distance nearest to a given point. Points are set in the object's local space and the
 * path answers in world space, so moving, turning or scaling the object changes the answers. The
 * tests compare it with shapes whose answers are known exactly, a straight line and a quarter
 * circle, then cover point lists that are empty or have a point too many.
 */
#include <gtest/gtest.h>

#include "platform/path/PathCreator.h"
#include "support/Fixture.h"

namespace velmora::test {
namespace {

// The tolerance holds for each axis on its own, not for the distance: with 1e-2 the points may lie
// about 1.7e-2 apart.
void expectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class PathTest : public RuntimeTest {
protected:
    Ref<PathCreator> makePath(std::vector<Vector3> points, Vector3 position = {}) {
        GameObject& o = object("Path");
        o.transform().setPosition(position);
        auto p = o.addComponent<PathCreator>();
        p->setPoints(std::move(points));
        return p;
    }
};

TEST_F(PathTest, StraightSegment) {
    auto p = makePath({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 9}}, {1, 0, 0});
    const VertexPath& path = p->path();
    EXPECT_NEAR(path.length(), 9, 1e-4f);
    expectNear(path.getPointAtDistance(4.5f), {1, 0, 4.5f}, 1e-4f);
    expectNear(path.getRotationAtDistance(4.5f) * Vector3::forward(), {0, 0, 1}, 1e-4f);
    expectNear(path.getRotationAtDistance(4.5f) * Vector3::up(), {0, 1, 0}, 1e-4f);
    // Queries past either end stop at that end.
    expectNear(path.getPointAtDistance(-1), {1, 0, 0}, 1e-5f);
    expectNear(path.getPointAtDistance(20), {1, 0, 9}, 1e-5f);
    // The line runs along x = 1 from z = 0 to 9. The first point projects onto it at z = 2; the
    // other two lie before the start and beyond the end, so they give 0 and the full length.
    struct {
        Vector3 point;
        float distance;
    } closest[] = {{{3, 0, 2}, 2}, {{1, 5, -5}, 0}, {{0, 0, 50}, 9}};
    for (auto& c : closest) EXPECT_NEAR(path.getClosestDistanceAlongPath(c.point), c.distance, 1e-3f);
}

TEST_F(PathTest, QuarterCircleCubicMatchesTheArc) {
    // From the origin heading +Z to (10, 0, 10) heading +X, around the centre (10, 0, 0).
    const float R = 10, k = 0.5522847f * R;
    const Vector3 centre{10, 0, 0};
    auto p = makePath({{0, 0, 0}, {0, 0, k}, {R - k, 0, R}, {R, 0, R}});
    const VertexPath& path = p->path();
    EXPECT_NEAR(path.length(), PI * R / 2, 1e-2f);
    for (float d = 0; d <= path.length(); d += 0.37f)
        EXPECT_NEAR(Vector3::distance(path.getPointAtDistance(d), centre), R, 1e-2f) << "at " << d;
    const float half = path.length() / 2;
    const Vector3 mid = centre + Vector3{-0.70710678f, 0, 0.70710678f} * R;
    expectNear(path.getPointAtDistance(half), mid, 1e-2f);
    expectNear(path.getRotationAtDistance(half) * Vector3::forward(), {0.70710678f, 0, 0.70710678f}, 1e-2f);
    expectNear(path.getRotationAtDistance(path.length()) * Vector3::forward(), {1, 0, 0}, 1e-2f);
    // Both points lie on the ray from the centre through mid, one outside the arc at 15 units and
    // one inside at 9, so the nearest place on the arc is mid for both.
    EXPECT_NEAR(path.getClosestDistanceAlongPath(centre + (mid - centre) * 1.5f), half, 1e-2f);
    EXPECT_NEAR(path.getClosestDistanceAlongPath(centre + (mid - centre) * 0.9f), half, 1e-2f);
    // The sampled polyline passes within 1e-2 of every point of the analytic curve.
    for (int i = 0; i <= 20; ++i) {
        Vector3 onCurve = p->bezierPoint(0, i / 20.0f);
        Vector3 nearest = path.getPointAtDistance(path.getClosestDistanceAlongPath(onCurve));
        EXPECT_LT(Vector3::distance(nearest, onCurve), 1e-2f) << "at t = " << i / 20.0f;
    }
}

TEST_F(PathTest, FollowsItsObjectAndItsPoints) {
    auto p = makePath({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    // A quarter turn about Y carries local +Z onto world +X, so the end (0, 0, 3) lands at (3, 0,
    // 0).
    p->transform().setEulerAngles({0, 90, 0});
    expectNear(p->path().getPointAtDistance(3), {3, 0, 0}, 1e-4f);
    p->transform().setLocalScale({2, 2, 2});
    EXPECT_NEAR(p->path().length(), 6, 1e-3f);
    // Seven points make two segments that share the fourth point. The turn about Y leaves the
    // upward line alone and the scale doubles its 6 units, so a distance past the end stops at y =
    // 12.
    p->setPoints({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {0, 6, 0}});
    expectNear(p->path().getPointAtDistance(100), {0, 12, 0}, 1e-3f);
}

TEST_F(PathTest, IncompletePointListsStayUsable) {
    auto none = makePath({});
    EXPECT_EQ(none->path().length(), 0);
    expectNear(none->path().getPointAtDistance(3), {}, 0);
    EXPECT_EQ(none->path().getClosestDistanceAlongPath({5, 5, 5}), 0);

    GameObject& o = object("Tube");
    o.transform().setPosition({0, 0, 10});
    auto odd = o.addComponent<PathCreator>();
    // A chain of cubics needs 3n + 1 points. The fifth point completes no second segment, so it
    // adds nothing to the length of 3.
    odd->setPoints({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {5, 5, 5}});
    odd->awake();   // what a scene load runs after reading the points
    EXPECT_EQ(warnings("'Tube'"), 1);
    EXPECT_NEAR(odd->path().length(), 3, 1e-4f);
}

TEST_F(PathTest, RegisteredWithItsPoints) {
    registerPathTypes(rt.registry());
    const TypeInfo* info = rt.registry().find("PathCreator");
    ASSERT_NE(info, nullptr);
    auto p = std::make_unique<PathCreator>();
    ReadContext ctx;
    info->field("points")->read(*p, Json::parse("[[0,0,0],[0,0,1],[0,0,2],[0,0,3]]"), ctx);
    EXPECT_EQ(p->segmentCount(), 1);
}

}  // namespace
}  // namespace velmora::test
