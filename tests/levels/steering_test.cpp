// The autoplay's aim: which way it holds the braid for what lies ahead, and the joystick
// direction that holds it there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/Steering.h"
#include "player/PlayerMovement.h"

namespace velmora::test {
namespace {

using app::TrackMark;

// A mark one unit deep at z.
TrackMark at(float z, float xMin, float xMax, bool wanted) { return {z, z + 0.5f, xMin, xMax, wanted}; }

// Values are filled by position in the table below, so the order of the fields is part of the
// format: label, marks, character z, hair scale, expected angle in degrees.
struct AimCase {
    const char* what;
    std::vector<TrackMark> marks;
    float characterZ;
    float hairScale;
    float angle;
};

class AimTest : public ::testing::TestWithParam<AimCase> {};

// The hair scale goes through braidReach first, so a case tests both functions together. EXPECT_EQ
// compares floats exactly, which holds only while the chooser returns 0 or plus or minus
// SIDE_ANGLE itself and not a computed angle close to it.
TEST_P(AimTest, HoldsTheBraidWhereItDoesMostGood) {
    const AimCase& c = GetParam();
    EXPECT_EQ(app::chooseBraidAngle(c.marks, c.characterZ, app::braidReach(c.hairScale)), c.angle) << c.what;
}

// Each pair shares z 20 to 20.5 and mirrors around x = 0, leaving a gap from -0.4 to 0.4 between
// the gates.
const TrackMark GOOD_RIGHT = at(20, 0.4f, 2.7f, true), BAD_LEFT = at(20, -2.7f, -0.4f, false);
const TrackMark GOOD_LEFT = at(20, -2.7f, -0.4f, true), BAD_RIGHT = at(20, 0.4f, 2.7f, false);

// Several cases differ from a neighbour in one input, to pin a single rule. The thick braid case
// repeats the first pair with scale 2. The out of reach case puts the character half a unit
// further back than REACT_AHEAD, at 20 - REACT_AHEAD - 0.5, and expects 0. In the passed pair case
// the gates end at 20.5 with the character at 24.5, so the mark at 26 decides.
INSTANTIATE_TEST_SUITE_P(
    Marks, AimTest,
    ::testing::Values(
        AimCase{"an empty track", {}, 10, 1, 0},
        AimCase{"a pair with the good gate on the right", {GOOD_RIGHT, BAD_LEFT}, 17, 1, app::SIDE_ANGLE},
        AimCase{"a pair with the good gate on the left", {BAD_RIGHT, GOOD_LEFT}, 17, 1, -app::SIDE_ANGLE},
        AimCase{"a pair for a braid so thick that straight back would graze both gates",
                {GOOD_RIGHT, BAD_LEFT},
                17,
                2,
                app::SIDE_ANGLE},
        AimCase{"a pair still out of reach", {GOOD_RIGHT, BAD_LEFT}, 20 - app::REACT_AHEAD - 0.5f, 1, 0},
        AimCase{"a coin in the middle", {at(20, -0.6f, 0.6f, true)}, 18, 1, 0},
        AimCase{"a coin to the left", {at(20, -2.1f, -0.9f, true)}, 18, 1, -app::SIDE_ANGLE},
        AimCase{"a brush to the right", {at(20, 0.4f, 2.2f, true)}, 18, 1, app::SIDE_ANGLE},
        AimCase{"a curly obstacle on the right half", {at(20, 0.25f, 3.25f, false)}, 18, 1, -app::SIDE_ANGLE},
        AimCase{"a dirt tap on the left half", {at(20, -3.25f, -0.25f, false)}, 18, 1, app::SIDE_ANGLE},
        AimCase{"an obstacle across the track is endured straight back", {at(20, -3, 3, false)}, 18, 1, 0},
        AimCase{"a sponge in the middle cannot be missed", {at(20, -0.9f, 0.9f, false)}, 18, 1, 0},
        AimCase{"a passed pair leaves the aim to the next mark",
                {GOOD_LEFT, BAD_RIGHT, at(26, 0.9f, 2.1f, true)},
                24.5f,
                1,
                app::SIDE_ANGLE},
        AimCase{"a mark straight behind still counts while the braid sweeps it",
                {at(20, -0.6f, 0.6f, true), at(23, 0.4f, 2.7f, true)},
                21.5f,
                1,
                0}));

// The joystick direction for an angle turns the character (PlayerMovement's yaw) so that the
// braid, which trails opposite to where it faces, lies at that angle.
class StickTest : public ::testing::TestWithParam<float> {};

// Goes the long way round: angle to stick, stick to yaw, yaw to braid direction. The braid is the
// negated facing (sin yaw, cos yaw). For 30 degrees the yaw has to be -30, giving x = 0.5 and z =
// -0.866.
TEST_P(StickTest, TurnsTheBraidToTheAngle) {
    const float angle = GetParam();
    const Vector2 stick = app::stickForAngle(angle);
    EXPECT_NEAR(stick.length(), 1, 1e-5f) << "full tilt";
    const float yaw = PlayerMovement::yawFor(stick) * DEG_TO_RAD;
    const float braidX = -std::sin(yaw), braidZ = -std::cos(yaw);
    EXPECT_NEAR(braidX, std::sin(angle * DEG_TO_RAD), 1e-4f);
    EXPECT_NEAR(braidZ, -std::cos(angle * DEG_TO_RAD), 1e-4f) << "still trailing behind";
}

INSTANTIATE_TEST_SUITE_P(Angles, StickTest, ::testing::Values(0.0f, app::SIDE_ANGLE, -app::SIDE_ANGLE, 30.0f, -45.0f));

}  // namespace
}  // namespace velmora::test
