/*
 * Checks the mapping between world points and screen pixels, and the choice of the main camera.
 * Screen points have their origin at the bottom left with y going up, and carry the depth along
 * the view direction in z. The tests place a camera through the fixture, project a point and
 * compare it with a value worked out by hand. The screen size comes from a service of the runtime
 * that the camera reads at projection time, so resizing it changes the results of an existing
 * camera.
 */
#include "support/Fixture.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class CameraProjectionTest : public RuntimeTest {
protected:
    // A call adds a new object under the same name, so several cameras can exist side by side. The
    // reference is good for as long as its object lives.
    Camera& camera(Vector3 position = {}, Vector3 euler = {}, float fov = 60) {
        auto& o = object("Main Camera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        auto cam = o.addComponent<Camera>();
        cam->fieldOfView = fov;
        return *cam;
    }
};

void expectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

// The focal length in pixels is half the screen height over tan(30°), about 1663, and a point
// lands at the centre plus focal × offset / depth. One unit right at depth 10 gives 540 + 166.3 =
// 706.3. The point left and down lands at x = 540 - 665.1 = -125.1, which shows that results
// outside the screen are not clamped.
TEST_F(CameraProjectionTest, ProjectsIntoTheLogicalScreen) {
    // With a 60° vertical field of view the top edge of the view is tan(30°) × depth above the axis.
    const float focal = 960.0f / std::tan(30 * DEG_TO_RAD);
    const float edge = std::tan(30 * DEG_TO_RAD);
    struct Case {
        const char* what;
        Vector3 camPos, camEuler, world, expected;
    } cases[] = {
        {"straight ahead is the centre", {}, {}, {0, 0, 10}, {540, 960, 10}},
        {"one unit right at depth 10", {}, {}, {1, 0, 10}, {540 + focal * 0.1f, 960, 10}},
        {"left and down", {}, {}, {-2, -1, 5}, {540 - focal * 0.4f, 960 - focal * 0.2f, 5}},
        {"top edge of the view", {}, {}, {0, edge * 8, 8}, {540, 1920, 8}},
        {"bottom edge of the view", {}, {}, {0, -edge * 8, 8}, {540, 0, 8}},
        {"moved camera", {3, 4, -5}, {}, {3, 4, 5}, {540, 960, 10}},
        {"camera turned right looks along +X", {}, {0, 90, 0}, {10, 0, 0}, {540, 960, 10}},
        {"turned camera: world -Z is on its right", {}, {0, 90, 0}, {10, 0, -1}, {540 + focal * 0.1f, 960, 10}},
        {"camera pitched down 90 looks at the ground", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {540, 960, 10}},
        {"behind the camera has negative depth", {}, {}, {0, 0, -4}, {540, 960, -4}},
    };
    for (const Case& c : cases) {
        Camera& cam = camera(c.camPos, c.camEuler);
        expectNear(cam.worldToScreenPoint(c.world), c.expected, 0.05f, c.what);
        rt.destroy(cam.gameObject());
    }
}

TEST_F(CameraProjectionTest, FieldOfViewAndScreenSizeScaleTheProjection) {
    Camera& cam = camera({}, {}, 90);
    // 90°: the top edge is at y = depth.
    expectNear(cam.worldToScreenPoint({0, 10, 10}), {540, 1920, 10}, 0.05f, "fov 90 top edge");
    rt.service<ScreenService>().setSize(720, 1280);
    expectNear(cam.worldToScreenPoint({0, 0, 3}), {360, 640, 3}, 1e-3f, "centre of a smaller screen");
    // At 90° the focal length is half the height, 640, so x = 360 - 640 × 10 / 10 = -280. The
    // width only moves the centre; a scale taken from it would give 0 here.
    expectNear(cam.worldToScreenPoint({-10, 0, 10}), {360 - 640, 640, 10}, 0.05f, "same pixels per unit on both axes");
}

TEST_F(CameraProjectionTest, ScreenToWorldUndoesTheProjection) {
    Camera& cam = camera({1, 2, 3}, {20, 35, 0}, 50);
    for (Vector3 p : {Vector3{0, 0, 20}, Vector3{4, -3, 12}, Vector3{-7, 5, 30}}) {
        // The depth kept in z is what makes the way back possible, since x and y alone fix just a
        // ray. The three points lie in front of the turned camera.
        Vector3 s = cam.worldToScreenPoint(p);
        expectNear(cam.screenToWorldPoint(s), p, 1e-3f, "round trip");
    }
}

TEST_F(CameraProjectionTest, PointOnTheCameraPlaneGivesFiniteResult) {
    Camera& cam = camera();
    // The depth is exactly 0 here, so a plain division by it would give infinity.
    Vector3 s = cam.worldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_EQ(s.z, 0);
}

TEST_F(CameraProjectionTest, ScreenRefusesSizesBelowOnePixel) {
    EXPECT_EQ(rt.service<ScreenService>().width(), 1080);
    EXPECT_EQ(rt.service<ScreenService>().height(), 1920);
    EXPECT_THROW(rt.service<ScreenService>().setSize(0, 100), std::invalid_argument);
    EXPECT_THROW(rt.service<ScreenService>().setSize(100, -1), std::invalid_argument);
    // The second refused call had a valid width of 100, so this also shows that nothing is stored
    // before both sizes are checked.
    EXPECT_EQ(rt.service<ScreenService>().width(), 1080);
}

// The candidates change step by step: none, two that do not count, two that do, then one flagged.
// The flag beats creation order, but a flagged camera on an inactive object is passed over.
TEST_F(CameraProjectionTest, MainIsTheFlaggedCameraElseTheFirstActiveEnabledOne) {
    EXPECT_FALSE(Camera::main(rt));
    Camera& off = camera();
    off.gameObject().setActive(false);
    Camera& disabled = camera();
    disabled.setEnabled(false);
    EXPECT_FALSE(Camera::main(rt)) << "inactive and disabled cameras do not count";

    Camera& first = camera();
    Camera& second = camera();
    EXPECT_EQ(Camera::main(rt).get(), &first);
    second.isMain = true;
    EXPECT_EQ(Camera::main(rt).get(), &second);
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(rt).get(), &first);
    rt.destroy(first.gameObject());
    EXPECT_FALSE(Camera::main(rt));
}
