// The runner movement: forward (or up) along the world axes, the facing from the joystick, the
// braid chain's gravity as each operation writes it, the tube poses, and the tuning panel.

#include "platform/ui/Elements.h"
#include "player/PlayerFixture.h"
#include "player/TEST.h"

namespace velmora::test {
namespace {

using TuningPanel = ::TEST;

// Loads a fresh character for each test and reads results off the live scene objects. The helpers
// dereference what the load created, so a test has to assert that loadRunner succeeded before it
// calls any of them.
class MovementTest : public PlayerTest {
protected:
    // Speed 10, finish speed 5, running gravity z −2; the chain starts at gravity (0.3, −0.5, 0) and
    // the rotating part at Euler (10, 0, 20).
    bool loadRunner() {
        return loadCharacter(
            {{"player",
              {{"components",
                {{"PlayerMovement", {{"fields", {{"_movementSpeed", 10}, {"_finishSpeed", 5}, {"Z_gravity", -2}}}}}}}}},
             {"braid", {{"components", {{"SpringBone", {{"fields", {{"gravityDir", {0.3, -0.5, 0}}}}}}}}}},
             {"rotating", {{"rotation", {10, 0, 20}}}}});
    }
    Vector3 gravity() { return movement()->bone()->gravityDir; }
    Vector3 position() { return player()->transform().position(); }
    Ref<Joystick> stick() { return rt.findObjectOfType<Joystick>(); }
    // The rotating part faces `yaw` with its x and z angles as they were.
    void expectFacing(float yaw) {
        // Comparing rotations instead of Euler numbers lets a yaw of 360 match a part that reads
        // back as 0. It also catches a change in the x or z angle, which a check of yaw alone
        // would miss.
        float angle = Quaternion::angle(rotating().localRotation(), Quaternion::euler(10, yaw, 20));
        EXPECT_LT(angle, 0.05f) << "yaw " << yaw << ", Euler now " << rotating().localEulerAngles().y;
    }
};

TEST_F(MovementTest, NothingMovesOrTurnsBeforeStartMove) {
    ASSERT_TRUE(loadRunner());
    // The stick is attached by hand because startPlay is not called here. With a held stick in
    // place, the missing startMove is what keeps the character still.
    movement()->setJoystick(stick());
    holdJoystick({1, 0});
    Vector3 before = position();
    step(30);
    EXPECT_EQ(position(), before);
    expectFacing(0);
    EXPECT_FALSE(movement()->canMove());
}

TEST_F(MovementTest, RunsAlongWorldForwardAtItsSpeedWhateverItFaces) {
    ASSERT_TRUE(loadRunner());
    // Turned by 90° about y, the character's own forward no longer lies along world z. A run along
    // local forward would show up in x, so the expected (0, 0, 10) after one second pins the world
    // axis.
    player()->transform().setEulerAngles({0, 90, 0});
    movement()->startMove();
    Vector3 before = position();
    advance(1);
    Vector3 moved = position() - before;
    EXPECT_NEAR(moved.z, 10, 1e-3);
    EXPECT_NEAR(moved.x, 0, 1e-6);
    EXPECT_NEAR(moved.y, 0, 1e-6);
}

// The expected yaws are measured from stick down, (0, −1), and grow towards positive x: (1, −1)
// gives 45 and (1, 0) gives 90. Straight down comes out as 360, not 0, and a stick too short to
// turn gives −1, so a caller can tell "no turn" from a real angle.
TEST_F(MovementTest, JoystickDirectionGivesTheYaw) {
    struct Case {
        Vector2 d;
        float yaw;   // negative: too short to turn
    } cases[] = {{{1, 0}, 90},  {{0, 1}, 180},   {{-1, 0}, 270},           {{0, -1}, 360},
                 {{1, -1}, 45}, {{-1, -1}, 315}, {{0.0005f, 0.0005f}, -1}, {{0, 0}, -1}};
    for (const Case& c : cases) EXPECT_NEAR(PlayerMovement::yawFor(c.d), c.yaw, 1e-3) << c.d.x << ", " << c.d.y;
}

TEST_F(MovementTest, FacingFollowsTheJoystickAtOnceAndKeepsXAndZ) {
    ASSERT_TRUE(loadRunner());
    player()->startPlay();
    for (auto [d, yaw] : {std::pair{Vector2{1, 0}, 90.0f},
                          {Vector2{0, 1}, 180.0f},
                          {Vector2{-1, 0}, 270.0f},
                          {Vector2{0, -1}, 360.0f}}) {
        holdJoystick(d);
        // One frame has to complete the whole turn. A smoothed turn would still be degrees away,
        // far outside the 0.05 tolerance of expectFacing.
        step();
        expectFacing(yaw);
        // Ends this press and gives the release a frame of its own, so the next direction begins
        // as a new press.
        rt.service<InputService>().pointerUp({540, 500});
        step();
    }
}

TEST_F(MovementTest, ReleasedOrBarelyMovedJoystickKeepsTheLastFacing) {
    ASSERT_TRUE(loadRunner());
    player()->startPlay();
    holdJoystick({1, 0});
    step();
    rt.service<InputService>().pointerUp({540, 500});
    step(10);
    expectFacing(90);
    // A deflection of about 0.0007 in length, the same vector for which yawFor answers −1, so the
    // 90 from the earlier press has to survive.
    holdJoystick({0.0005f, 0.0005f});
    step(10);
    expectFacing(90);
    // Keeping the old facing must not be mistaken for stopping: the runner may still move.
    EXPECT_TRUE(movement()->canMove());
}

TEST_F(MovementTest, FinishModeRisesAndStillFaces) {
    ASSERT_TRUE(loadRunner());
    player()->startPlay();
    movement()->setOnFinish();
    holdJoystick({-1, 0});
    Vector3 before = position();
    // In one second the finish speed of 5 gives a rise of 5, and the forward run of 10 along z has
    // to be gone altogether.
    advance(1);
    Vector3 moved = position() - before;
    EXPECT_NEAR(moved.y, 5, 1e-3);
    EXPECT_NEAR(moved.z, 0, 1e-6);
    expectFacing(270);
}

TEST_F(MovementTest, GravityAsEachOperationWritesIt) {
    ASSERT_TRUE(loadRunner());
    // The chain's own y from the load, available before startMove has written anything.
    EXPECT_FLOAT_EQ(movement()->yGravity(), -0.5f);
    movement()->startMove();
    EXPECT_EQ(gravity(), (Vector3{0.3f, -0.5f, -2}));
    movement()->stop();
    // Stopping clears y and z but leaves the sideways x, which none of the operations here
    // touches.
    EXPECT_EQ(gravity(), (Vector3{0.3f, 0, 0}));
    EXPECT_FALSE(movement()->canMove());
    movement()->startMove();
    // The chain's y was 0 after stop, so the −0.5 has to come from the value kept by yGravity, not
    // from the chain itself.
    EXPECT_EQ(gravity(), (Vector3{0.3f, -0.5f, -2}));
    movement()->setOnFinishZ();
    EXPECT_EQ(gravity(), (Vector3{0.3f, -0.5f, -3}));

    // Finish mode: y lowered by Z_gravity × 2 × finish speed ÷ speed, with the speed as it is then.
    movement()->startMove();
    // With these fields the drop is −2 × 2 × 5 ÷ 10 = −2, so y goes from −0.5 to −2.5.
    movement()->setOnFinish();
    EXPECT_NEAR(gravity().y, -0.5f - 2, 1e-5);
    EXPECT_FLOAT_EQ(gravity().z, -3);
    EXPECT_FLOAT_EQ(gravity().x, 0.3f);
}

TEST_F(MovementTest, DoubledSpeedHalvesTheFinishGravityDrop) {
    ASSERT_TRUE(loadRunner());
    movement()->startMove();
    // The speed has to double before setOnFinish, which uses the speed of that moment: −2 × 2 × 5
    // ÷ 20 = −1, so y ends at −1.5.
    movement()->speedUp();
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 20);
    movement()->setOnFinish();
    EXPECT_NEAR(gravity().y, -0.5f - 1, 1e-5);
}

TEST_F(MovementTest, FinishModeWhileStoppedWaitsForStartMoveThenRises) {
    ASSERT_TRUE(loadRunner());
    // Finish mode chosen before any startMove is remembered but moves nothing. The later startMove
    // then goes straight to rising, with no forward run first.
    movement()->setOnFinish();
    Vector3 before = position();
    step(30);
    EXPECT_EQ(position(), before);
    EXPECT_FALSE(movement()->rotatingMode());
    movement()->startMove();
    advance(1);
    EXPECT_NEAR(position().y - before.y, 5, 1e-3);
    EXPECT_NEAR(position().z - before.z, 0, 1e-6);
}

TEST_F(MovementTest, TubePosesTakeATenthOfASecond) {
    ASSERT_TRUE(loadRunner());
    player()->startPlay();
    // Turns the rotating part to 90 first, so that the facing of 0 checked below is the work of
    // the tube pose and not a leftover of the load.
    holdJoystick({1, 0});
    step();
    movement()->setReadyForTube();
    // The stick is still held to the right. A runner still allowed to move would be turned back to
    // 90 and spoil the pose.
    movement()->stop();
    Transform& inside = *movement()->insidePlayer();
    // Six frames make up the tenth of a second. Half way, the inner part has to be strictly
    // between its heights of 1 and 0, which rules out a jump to the end.
    step(3);
    EXPECT_GT(inside.localPosition().y, 0);
    EXPECT_LT(inside.localPosition().y, 1);
    step(3);
    EXPECT_NEAR(inside.localPosition().y, 0, 1e-6);
    expectFacing(0);
    movement()->setOffTube();
    step(6);
    EXPECT_NEAR(inside.localPosition().y, 1, 1e-6);
}

class TuningPanelTest : public PlayerTest {
protected:
    // A panel with its three labels beside the character; the movement is found in the scene.
    bool loadPanel() {
        // One component description serves three label objects, which the panel's fields refer to
        // by id.
        Json label = {{"type", "Text"}};
        return loadCharacter(
            {{"player",
              {{"components",
                {{"PlayerMovement",
                  {{"fields", {{"_movementSpeed", 10}, {"_inputSmoothTime", 0.3}, {"_rotatingSpeed", 2}}}}}}}}}},
            Json::array({{{"id", "panel"}, {"name", "Tuning"}, {"active", false}},
                         {{"id", "speed"}, {"name", "Speed"}, {"components", {label}}},
                         {{"id", "smooth"}, {"name", "Smooth"}, {"components", {label}}},
                         {{"id", "rotate"}, {"name", "Rotate"}, {"components", {label}}},
                         {{"id", "tuning"},
                          {"name", "Tuning Panel"},
                          {"components",
                           {{{"type", "TEST"},
                             {"fields",
                              {{"_panel", "panel"},
                               {"speedText", "speed"},
                               {"smoothText", "smooth"},
                               {"rotateText", "rotate"}}}}}}}}));
    }
    Ref<TuningPanel> panel() { return rt.findObjectOfType<TuningPanel>(); }
    std::string label(const std::string& name) { return rt.find(name)->getComponent<Text>()->text; }
};

TEST_F(TuningPanelTest, ValuesShowRoundedToTwoPlacesTiesToEvenInShortestForm) {
    // 0.125 and 0.375 are exact in binary and so are true ties: they go to the even digits 0.12
    // and 0.38. The −0.001 row makes sure that a small negative value loses its sign as well as
    // its digits.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{12.5f, "12.5"}, {10, "10"},      {0.35f, "0.35"}, {0.125f, "0.12"},       {0.375f, "0.38"},
                 {2.0001f, "2"},  {-1.5f, "-1.5"}, {-0.001f, "0"},  {1234.5678f, "1234.57"}};
    for (const Case& c : cases) EXPECT_EQ(TuningPanel::formatValue(c.value), c.text) << c.value;
}

TEST_F(TuningPanelTest, ButtonsAddToTheValueWhileTheMovementSettersSetIt) {
    ASSERT_TRUE(loadPanel());
    panel()->setSpeed(2.5f);
    panel()->setSmooth(-0.05f);
    // 2 + 0.125 is kept in full as 2.125 by the movement. Rounding affects just the label, where
    // the tie goes to 2.12.
    panel()->setRotateSpeed(0.125f);
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 12.5f);
    EXPECT_FLOAT_EQ(movement()->getSmooth(), 0.25f);
    EXPECT_FLOAT_EQ(movement()->getRotateSpeed(), 2.125f);
    EXPECT_EQ(label("Speed"), "12.5");
    EXPECT_EQ(label("Smooth"), "0.25");
    EXPECT_EQ(label("Rotate"), "2.12");

    movement()->setSpeed(3);
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 3);
    // The panel adds to the value the movement holds now, 3 + 1 = 4, not to a copy it kept from
    // the earlier 12.5.
    panel()->setSpeed(1);
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 4);
}

TEST_F(TuningPanelTest, OpenPanelTogglesThePanelAndShowsTheValues) {
    ASSERT_TRUE(loadPanel());
    GameObject* tuning = nullptr;
    // The panel object is loaded inactive, so it is looked up among the scene's root objects,
    // which include hidden ones.
    for (GameObject* o : rt.activeScene().rootObjects())
        if (o->name() == "Tuning") tuning = o;
    ASSERT_NE(tuning, nullptr);
    panel()->OpenPanel();
    EXPECT_TRUE(tuning->activeSelf());
    EXPECT_EQ(label("Speed"), "10");
    EXPECT_EQ(label("Smooth"), "0.3");
    EXPECT_EQ(label("Rotate"), "2");
    panel()->OpenPanel();
    EXPECT_FALSE(tuning->activeSelf());
}

}  // namespace
}  // namespace velmora::test
