/*
 * Sends enter and exit contacts to a trigger and follows the height of the wall it refers to. Only
 * the character's exit starts a drop, which is checked at the frame before its end and at its end.
 */
#include "track/TrackFixture.h"

namespace velmora::test {
namespace {

class MoveDownTest : public TrackTest {
protected:
    void SetUp() override {
        // The wall's local height of 1 under a holder at 2 gives world height 3, where the drops
        // start.
        ASSERT_TRUE(loadSceneJson("MoveDown", R"({"objects": [
            {"id": "trigger", "name": "Trigger", "position": [0, 1, 30], "components": [
                {"type": "MoveDownScript", "fields": {"_moveDownTransform": "wall"}},
                {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 2, 1]}}]},
            {"id": "holder", "name": "Holder", "position": [0, 2, 0]},
            {"id": "wall", "name": "Wall", "parent": "holder", "position": [0, 1, 34]}]})"))
            << loadError();
    }
    float wallY() { return named("Wall").transform().position().y; }
};

TEST_F(MoveDownTest, EachExitOfTheCharacterSinksTheTargetAFurtherFiveOverTwoSeconds) {
    GameObject& player = character({0, 0, 30});
    enter(named("Trigger"), player);
    step(10);
    EXPECT_FLOAT_EQ(wallY(), 3) << "an entry does nothing";
    leave(named("Trigger"), player);
    // Two seconds are 120 frames; one short of that the wall is still above 3 - 5 = -2.
    step(119);
    EXPECT_GT(wallY(), -2);
    step(1);
    EXPECT_FLOAT_EQ(wallY(), -2) << "world Y, though the target sits under a raised parent";
    enter(named("Trigger"), player);
    leave(named("Trigger"), player);
    step(120);
    EXPECT_FLOAT_EQ(wallY(), -7) << "from where it stood at the second exit";
}

TEST_F(MoveDownTest, OtherCollidersLeavingChangeNothing) {
    GameObject& hair = thing("Hair", {0, 1, 30});
    enter(named("Trigger"), hair);
    leave(named("Trigger"), hair);
    // Longer than the 120 frames a drop takes, so one started by mistake would show.
    step(150);
    EXPECT_FLOAT_EQ(wallY(), 3);
}

}  // namespace
}  // namespace velmora::test
