/*
 * Checks skyRows, the count of rows from the top of the screen that still need sky because the
 * land does not fill everything below sooner. The bound is tested from both sides: seesLand works
 * out separately, by following a line of sight, that the spared rows show land, and that a row
 * slightly higher does not show it at both ends. HEIGHT as a result means that no row is spared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/render/SkyBound.h"

using namespace velmora;
using namespace velmora::app;

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;
constexpr float TOP = -0.12f, HALF_WIDTH = 90, FROM = 0, TO = 400;
// The corners run near left, far left, far right, near right. The order decides which side is the
// face, so it must stay as it is: reversed, the quad spares nothing.
const CoverQuad LAND{Vector3{-HALF_WIDTH, TOP, FROM}, Vector3{-HALF_WIDTH, TOP, TO}, Vector3{HALF_WIDTH, TOP, TO},
                     Vector3{HALF_WIDTH, TOP, FROM}};

// Whether the line of sight through a pixel meets the land's top, between the near and far planes.
bool seesLand(const CameraView& camera, float px, float py) {
    // The focal length in pixels: at 60 degrees and 960 rows it is 480 / tan(30°), about 831.
    // Pixel rows count downward and view y upward, so the y subtraction below is the other way
    // round from x.
    const float focal = 0.5f * HEIGHT / std::tan(0.5f * camera.fieldOfView * DEG_TO_RAD);
    const Vector3 view{(px - 0.5f * WIDTH) / focal, (0.5f * HEIGHT - py) / focal, 1};
    const Vector3 d = camera.rotation.normalized() * view;
    // A level or rising line of sight never comes down onto the top, and leaving here also keeps
    // the division below from dividing by zero. From a camera under the top, a falling line gives
    // a negative depth, which the near plane test rejects.
    if (d.y >= 0) return false;
    const float depth = (TOP - camera.position.y) / d.y;   // the view direction has depth 1
    const Vector3 at = camera.position + d * depth;
    return depth >= camera.nearClip && depth <= camera.farClip && std::abs(at.x) <= HALF_WIDTH && at.z >= FROM &&
           at.z <= TO;
}

struct BoundCase {
    std::string name;
    CameraView camera;
    bool bounded;   // whether any rows are spared
};

}  // namespace

TEST(SkyBound, SparesOnlyRowsTheLandFillsFromEdgeToEdge) {
    auto view = [](Vector3 at, Quaternion look, float farClip = 1000) {
        return CameraView{at, look, 60, 0.3f, farClip};
    };
    const BoundCase cases[] = {
        {"following the runner", view({0, 6, 20}, Quaternion::euler(20, 0, 0)), true},
        {"looking down from high", view({0, 12, 50}, Quaternion::euler(70, 0, 0)), true},
        {"beside the track, turned", view({-5, 3, 60}, Quaternion::euler(15, 30, 5)), true},
        {"land cut off by the far plane", view({0, 6, 20}, Quaternion::euler(20, 0, 0), 40), true},
        {"looking back over the land", view({0, 6, 120}, Quaternion::euler(20, 180, 0)), true},
        {"looking back past its start", view({0, 6, 3}, Quaternion::euler(25, 180, 0)), false},
        {"below its top", view({0, -1, 20}, Quaternion::euler(20, 0, 0)), false},
        {"level with its top", view({0, TOP, 20}, Quaternion::euler(20, 0, 0)), false},
        {"near its side edge", view({89, 6, 50}, Quaternion::euler(20, 0, 0)), false},
        {"looking up", view({0, 6, 20}, Quaternion::euler(-40, 0, 0)), false},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int rows = skyRows(Projector(c.camera, WIDTH, HEIGHT), LAND);
        ASSERT_GE(rows, 0);
        ASSERT_LE(rows, HEIGHT);
        EXPECT_EQ(rows < HEIGHT, c.bounded);
        // Every pixel left out of the sky sees land; just above them, some pixel does not.
        for (int y = rows; y < HEIGHT; y += 7)
            for (float x : {0.5f, WIDTH * 0.25f, WIDTH * 0.5f, WIDTH * 0.75f, WIDTH - 0.5f})
                ASSERT_TRUE(seesLand(c.camera, x, static_cast<float>(y) + 0.5f)) << x << ", " << y;
        // The bound may be up to five rows too careful. With five rows or fewer there is no row
        // that far up to test, and with HEIGHT nothing was spared.
        if (rows > 5 && rows < HEIGHT) {
            const float above = static_cast<float>(rows - 5) + 0.5f;
            EXPECT_FALSE(seesLand(c.camera, 0.5f, above) && seesLand(c.camera, WIDTH - 0.5f, above))
                << "the bound is not loose by more than its margin";
        }
    }
}

TEST(SkyBound, AQuadSeenFromBehindItsFaceSparesNothing) {
    // The same top, its corners the other way round: it hides only from below.
    const CoverQuad reversed{LAND[3], LAND[2], LAND[1], LAND[0]};
    // Placed and turned as in the "following the runner" case, which does spare rows.
    const CameraView camera{{0, 6, 20}, Quaternion::euler(20, 0, 0)};
    EXPECT_EQ(skyRows(Projector(camera, WIDTH, HEIGHT), reversed), HEIGHT);
}
