// The character lives on scaled time: a slowed game slows the run, the camera's pull-back and the
// braid's swing with it, and a stopped clock holds them still.

#include "platform/springbone/SpringBone.h"
#include "player/PlayerFixture.h"

namespace velmora::test {
namespace {

class ScaledTimeTest : public PlayerTest {
protected:
    Vector3 braidTip() const {
        Transform* bone = movement()->bone()->rootBones.at(0).get();
        while (bone->childCount() > 0) bone = &bone->child(0);
        return bone->position();
    }
};

// Runs at 10 units a second; the prefab's camera speed is 10.
const Json RUNNER = {{"player", {{"components", {{"PlayerMovement", {{"fields", {{"_movementSpeed", 10}}}}}}}}}};

TEST_F(ScaledTimeTest, HalfTimeRunsAndPullsBackAtHalfPace) {
    ASSERT_TRUE(loadCharacter(RUNNER));
    player()->startPlay();
    rt.time().timeScale = 0.5f;
    const float z = player()->transform().position().z;
    const Vector3 base = cameras()->firstCameraPosition();
    player()->changeLength(50);
    advance(1);   // half a second of game time
    EXPECT_NEAR(player()->transform().position().z - z, 5, 1e-3);
    // Half way (give or take the frame it leads by) through the one-second pull-back towards a
    // scale of 1.5.
    const Vector3 offset = cameras()->firstCamera()->followOffset();
    EXPECT_NEAR((offset - base).length(), 10 * 0.25f, 0.05f);
}

TEST_F(ScaledTimeTest, StoppedClockHoldsTheBraidStill) {
    ASSERT_TRUE(loadCharacter());
    step(60);
    rt.time().timeScale = 0;
    movement()->bone()->gravityDir = {0, 0, -3};   // a pull the braid would swing to on a running clock
    const Vector3 tip = braidTip();
    step(30);
    EXPECT_LT((braidTip() - tip).length(), 1e-5f);
    rt.time().timeScale = 1;
    step(30);
    EXPECT_GT((braidTip() - tip).length(), 1e-3f) << "the pull must move the braid once time runs";
}

}  // namespace
}  // namespace velmora::test
