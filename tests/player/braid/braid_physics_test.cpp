/*
 * Tests the parts that decide which collider groups a spring bone chain uses, that make a row of
 * bones trail its first bone, and that bump a block when the character leaves it. Each fixture
 * loads a small scene from inline JSON, and the tests then look objects up by name. They drive the
 * scene by stepping frames or by reporting contacts through enter and leave. Sixty steps make a
 * second, so the step counts are durations times 60, often split just before the expected moment
 * to pin it down.
 */
#include <string>
#include <vector>

#include "platform/springbone/SpringBone.h"
#include "player/braid/BlockScaler.h"
#include "player/braid/CollidersGetterPrimitive.h"
#include "player/braid/StackHairScript.h"
#include "player/braid/ToolColliders.h"
#include "track/TrackFixture.h"

namespace velmora::test {
namespace {

using Groups = std::vector<Ref<SpringBoneColliderGroup>>;

// An empty reference becomes "none", so it shows up in a failed comparison instead of being
// dereferenced.
std::vector<std::string> names(const Groups& groups) {
    std::vector<std::string> out;
    for (auto& g : groups) out.push_back(g ? g->gameObject().name() : "none");
    return out;
}

// A chain, a getter at (0, 0, 1) and collider groups at 19.9, exactly 20 and 25 units from it.
class ColliderGetterTest : public TrackTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadSceneJson("Getter", R"({"objects": [
            {"id": "chain", "name": "Chain", "components": [{"type": "SpringBone"}]},
            {"id": "getter", "name": "Getter", "position": [0, 0, 1], "components": [
                {"type": "CollidersGetterPrimitive", "fields": {"_bone": "chain"}}]},
            {"id": "near", "name": "Near", "position": [0, 0, 20.9], "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "edge", "name": "Edge", "position": [0, 0, 21], "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "far", "name": "Far", "position": [0, 0, 26], "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "behind", "name": "Behind", "position": [0, 0, -5], "components": [{"type": "SpringBoneColliderGroup"}]}]})"))
            << loadError();
    }
    // Returns a copy of the chain's list, so a test that wants to change the list must go through
    // the component itself.
    Groups chainList() { return named("Chain").getComponent<SpringBone>()->colliderGroups; }
    Transform& getter() { return named("Getter").transform(); }
};

TEST_F(ColliderGetterTest, KeepsOnlyGroupsStrictlyCloserThanTheDistanceInSceneOrder) {
    // No step comes before this check, so the list has been built by the time loading ends. Edge,
    // at exactly 20 units, is left out, and Near at 19.9 precedes Behind at 6 because the order is
    // the scene's, not the distance.
    EXPECT_EQ(names(chainList()), (std::vector<std::string>{"Near", "Behind"}));
    EXPECT_EQ(named("Getter").getComponent<CollidersGetterPrimitive>()->lastPos, (Vector3{0, 0, 1}));
}

TEST_F(ColliderGetterTest, RebuildsAtMostOncePerPauseAndOnlyAfterMoving) {
    // From z = 10 the distances are 10.9, 11, 16 and 15, all under 20, so a rebuild must take in
    // all four groups.
    getter().setPosition({0, 0, 10});
    // The pause of 3 s is 180 steps. Stopping two short shows that moving alone does not trigger a
    // rebuild, and the next two steps complete the pause.
    step(178);
    EXPECT_EQ(names(chainList()), (std::vector<std::string>{"Near", "Behind"})) << "not before the 3 s pause";
    step(2);
    EXPECT_EQ(names(chainList()), (std::vector<std::string>{"Near", "Edge", "Far", "Behind"}));
    // A list set from outside survives while the getter stands still.
    named("Chain").getComponent<SpringBone>()->colliderGroups = {};
    // Longer than the 180 steps of a pause, so a rebuild would have happened by now if time alone
    // were enough.
    step(200);
    EXPECT_TRUE(chainList().empty());
}

TEST_F(TrackTest, AGetterAtTheOriginNeverBuildsItsList) {
    ASSERT_TRUE(loadSceneJson("Getter", R"({"objects": [
        {"id": "chain", "name": "Chain", "components": [{"type": "SpringBone", "fields": {"colliderGroups": ["g"]}}]},
        {"id": "getter", "components": [{"type": "CollidersGetterPrimitive", "fields": {"_bone": "chain", "_pause": 0.5}}]},
        {"id": "g", "name": "Far Group", "position": [0, 0, 50], "components": [{"type": "SpringBoneColliderGroup"}]}]})"));
    // Two seconds cover four pauses of 0.5 s. The group is 50 units away, so a single rebuild
    // would have removed it from the list, and its presence proves that none took place.
    step(120);
    EXPECT_EQ(names(named("Chain").getComponent<SpringBone>()->colliderGroups), std::vector<std::string>{"Far Group"})
        << "the position equals lastPos, which starts at the origin";
}

// A chain that already collides with the body and a rock; a tool with two groups (one on a child).
class ToolGroupsTest : public TrackTest {
protected:
    // Hidden is an inactive child of the tool and must never be collected, while Other has a
    // collider group but no Tool. Collector and Loser both act on the same chain.
    void SetUp() override {
        ASSERT_TRUE(loadSceneJson("Volumes", R"({"objects": [
            {"id": "chain", "name": "Chain", "components": [{"type": "SpringBone", "fields": {"colliderGroups": ["body", "rock"]}}]},
            {"id": "body", "name": "Body", "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "rock", "name": "Rock", "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "collector", "name": "Collector", "components": [{"type": "VRMCollidersCollector", "fields": {"_bone": "chain"}}]},
            {"id": "loser", "name": "Loser", "components": [{"type": "VRMCollidersLoser", "fields": {"_bone": "chain"}}]},
            {"id": "tool", "name": "Brush", "components": [{"type": "Tool"}, {"type": "SpringBoneColliderGroup"},
                {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
            {"id": "bristles", "name": "Bristles", "parent": "tool", "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "hidden", "name": "Hidden", "parent": "tool", "active": false, "components": [{"type": "SpringBoneColliderGroup"}]},
            {"id": "other", "name": "Other", "components": [{"type": "SpringBoneColliderGroup"}, {"type": "SphereCollider"}]}]})"))
            << loadError();
    }
    std::vector<std::string> chainList() { return names(named("Chain").getComponent<SpringBone>()->colliderGroups); }
    // Replaces the chain's list directly, without a collector. Repeating a name puts the same
    // group in the list twice, which the removal test relies on.
    void setChain(const std::vector<std::string>& groups) {
        Groups list;
        for (auto& n : groups) list.push_back(named(n).getComponent<SpringBoneColliderGroup>());
        named("Chain").getComponent<SpringBone>()->colliderGroups = list;
    }
    std::vector<std::string> list(const std::string& volume) {
        return names(named(volume).getComponent<ToolColliders>()->list());
    }
};

TEST_F(ToolGroupsTest, ACollectorAppendsTheToolsActiveGroupsEachTimeItIsReached) {
    enter(named("Collector"), named("Brush"));
    // The tool's own group comes before its child's, both go after the groups already there, and
    // the inactive Hidden is skipped.
    EXPECT_EQ(chainList(), (std::vector<std::string>{"Body", "Rock", "Brush", "Bristles"}));
    enter(named("Collector"), named("Brush"));
    EXPECT_EQ(chainList(), (std::vector<std::string>{"Body", "Rock", "Brush", "Bristles", "Brush", "Bristles"}))
        << "duplicates are kept";
    // The collector's own list mirrors the whole result, including Body and Rock, and not just the
    // groups it added.
    EXPECT_EQ(list("Collector"), chainList());
}

TEST_F(ToolGroupsTest, ALoserRemovesTheFirstOccurrenceOfEachAndKeepsTheOthersInOrder) {
    // The first pass drops the Brush at index 2 and the Bristles at index 0, leaving Body, Rock,
    // Brush, Bristles. The second copies go only on the next contact.
    setChain({"Bristles", "Body", "Brush", "Rock", "Brush", "Bristles"});
    enter(named("Loser"), named("Brush"));
    EXPECT_EQ(chainList(), (std::vector<std::string>{"Body", "Rock", "Brush", "Bristles"}));
    enter(named("Loser"), named("Brush"));
    EXPECT_EQ(chainList(), (std::vector<std::string>{"Body", "Rock"}));
    enter(named("Loser"), named("Brush"));
    EXPECT_EQ(chainList(), (std::vector<std::string>{"Body", "Rock"})) << "groups never added leave it unchanged";
}

TEST_F(ToolGroupsTest, CollidersWithoutAToolAreIgnored) {
    enter(named("Collector"), named("Other"));
    enter(named("Loser"), named("Other"));
    EXPECT_EQ(chainList(), (std::vector<std::string>{"Body", "Rock"}));
    EXPECT_TRUE(list("Collector").empty());
}

// A row of four bones 2 units apart along -Z, each a child of the one before.
class StackTest : public TrackTest {
protected:
    // `saved` is JSON text pasted in as the component's stored local positions, and `bones` sets
    // the length of the row.
    void load(const std::string& saved = "[]", int bones = 4) {
        std::string objects, list;
        for (int i = 0; i < bones; ++i) {
            const std::string id = "bone" + std::to_string(i);
            list += (i ? ", \"" : "\"") + id + "\"";
            // Each bone's text starts with a comma because it follows the stack object. Positions
            // are relative to the parent, so four bones stand at z 0, -2, -4 and -6 in the world.
            objects += R"(, {"id": ")" + id + R"(", "name": ")" + id + "\"" +
                       (i ? R"(, "parent": "bone)" + std::to_string(i - 1) + R"(", "position": [0, 0, -2])" : "") + "}";
        }
        ASSERT_TRUE(loadSceneJson("Stack", R"({"objects": [{"id": "stack", "components": [{"type": "StackHairScript",
            "fields": {"_bones": [)" + list + R"(], "_localPositions": )" +
                                               saved + "}}]}" + objects + "]}"))
            << loadError();
        stack = rt.findObjectOfType<StackHairScript>();
    }
    Transform& bone(int i) { return named("bone" + std::to_string(i)).transform(); }
    Ref<StackHairScript> stack;
};

TEST_F(StackTest, FollowersReachTheirLeadersPositionDistanceOverSpeedLater) {
    load();
    stack->turnOn(10);
    // Followers are detached from their leaders, otherwise moving bone 0 would drag the whole row
    // along at once and there would be no delay to see.
    EXPECT_EQ(bone(1).parent(), nullptr);
    EXPECT_EQ(bone(0).parent(), nullptr) << "the leader stays where it was in the hierarchy";
    step(1);   // bone 0 at the origin now; bone 1 heads there, 2 units away: 0.2 s
    bone(0).setPosition({5, 0, 0});
    // The wait of 2 units at speed 10 is 0.2 s, or 12 steps. Eleven steps must leave bone 1 in
    // place and the twelfth must bring it to the origin, not to the leader's new position.
    step(11);
    EXPECT_EQ(bone(1).position(), (Vector3{0, 0, -2})) << "0.2 s after the leader was at the origin, not yet";
    step(1);
    EXPECT_NEAR(Vector3::distance(bone(1).position(), {0, 0, 0}), 0, 1e-4);
    EXPECT_EQ(bone(2).position(), (Vector3{0, 0, -2})) << "where its own leader stood";
}

TEST_F(StackTest, MemoryStaysFlatOverALongTrail) {
    load();
    stack->turnOn(10);
    step(60);
    const int settled = stack->pendingMoves();
    // Three followers with a 12-step delay each have about 12 moves waiting, and the thirteenth
    // allows for the move of the current step.
    EXPECT_LE(settled, 3 * 13) << "only the moves still waiting are kept";
    for (int i = 0; i < 36000; ++i) {   // ten minutes
        bone(0).setPosition({std::sin(i * 0.01f), 0, i * 0.1f});
        step();
    }
    // Allows each of the three followers a delay of up to a second, 60 moves. If finished moves
    // were kept, 36000 steps would leave over 100000.
    EXPECT_LE(stack->pendingMoves(), 3 * 60) << "bounded by the delays, not by the time trailing";
}

TEST_F(StackTest, TurnOffCarriesOutPendingMovesAndRestoresTheFirstSavedLocalPositions) {
    load();
    stack->turnOn(10);
    bone(0).setPosition({0, 0, 3});
    step(5);
    // Called after 5 of the 12 steps that a move waits, so there are still moves in the queue for
    // it to deal with.
    stack->turnOff();
    EXPECT_EQ(stack->pendingMoves(), 0);
    EXPECT_FALSE(stack->turnedOn());
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(bone(i).parent(), &bone(i - 1));
        EXPECT_EQ(bone(i).localPosition(), (Vector3{0, 0, -2}));
    }
    const Vector3 before = bone(1).position();
    // Far longer than the 12-step delay, so any move left in the queue would have landed by now.
    step(60);
    EXPECT_EQ(bone(1).position(), before) << "no move lands after the turn-off";

    // Gives bone 1 a different local position for the second turn-on to save. That entry goes
    // behind the first three, so the turn-off still restores the earlier one.
    bone(1).setLocalPosition({0, 1, -1});
    stack->turnOn(10);
    step(5);
    stack->turnOff();
    EXPECT_EQ(bone(1).localPosition(), (Vector3{0, 0, -2})) << "the front of the list: the first turn-on's";
    // Three followers times two turn-ons. Turning off reads the list but does not empty it.
    EXPECT_EQ(stack->localPositions().size(), 6u) << "each turn-on appends";
}

TEST_F(StackTest, TheScenesSavedPositionsComeFirst) {
    // Three saved entries cover all three followers. The turn-on appends the actual offsets of -2
    // behind them, and the turn-off, reading from the front, restores -1.
    load("[[0, 0, -1], [0, 0, -1], [0, 0, -1]]");
    stack->turnOn(10);
    step(3);
    stack->turnOff();
    for (int i = 1; i < 4; ++i) EXPECT_EQ(bone(i).localPosition(), (Vector3{0, 0, -1}));
}

struct ShortListCase {
    // JSON list of saved positions in bone order, starting with bone 1: the first entry is for
    // bone 1, the second for bone 2, and bone 0 has none.
    const char* saved;
    float firstZ;   // bone 1's local z after the turn-off
};

class StackShortListTest : public StackTest, public ::testing::WithParamInterface<ShortListCase> {};

TEST_P(StackShortListTest, BonesWithoutASavedPositionStayWhereTheyAre) {
    load(GetParam().saved);
    // Bone 3 would need a third entry, and the lists tried here have two at most. The unusual
    // value shows whether the turn-off wrote to it anyway.
    bone(3).setLocalPosition({1, 1, 1});
    stack->turnOff();   // before any turn-on
    EXPECT_EQ(bone(3).localPosition(), (Vector3{1, 1, 1}));
    EXPECT_EQ(bone(1).localPosition(), (Vector3{0, 0, GetParam().firstZ})) << "bones with an entry take it";
    EXPECT_EQ(bone(3).parent(), &bone(2));
}

INSTANTIATE_TEST_SUITE_P(Lists, StackShortListTest,
                         ::testing::Values(ShortListCase{"[]", -2}, ShortListCase{"[[0, 0, -5]]", -5},
                                           ShortListCase{"[[0, 0, -5], [0, 0, -6]]", -5}));

// With a single bone there is no follower, so nothing is saved or queued, but the on state and the
// speed must still be kept.
TEST_F(StackTest, ARowOfOneOnlyRemembersTheSpeed) {
    load("[]", 1);
    stack->turnOn(4);
    step(30);
    EXPECT_TRUE(stack->turnedOn());
    EXPECT_EQ(stack->speed(), 4);
    EXPECT_EQ(stack->pendingMoves(), 0);
    EXPECT_TRUE(stack->localPositions().empty());
}

class BlockTest : public TrackTest {
protected:
    // The three axes start at different sizes, so the test can tell that x and y grow while z
    // keeps its value.
    void SetUp() override {
        ASSERT_TRUE(loadSceneJson("Block", R"({"objects": [{"id": "block", "name": "Block", "scale": [2, 1, 3],
            "components": [{"type": "BlockScaler"}, {"type": "BoxCollider", "fields": {"isTrigger": true}}]}]})"))
            << loadError();
    }
    Vector3 scale() { return named("Block").transform().localScale(); }
};

TEST_F(BlockTest, BumpsOnceWhenTheCharacterLeaves) {
    GameObject& player = character({0, 0, -10});   // already clear of the block, as after a real exit
    leave(named("Block"), thing("Hair"));
    // A bump would take 30 steps up and 30 back, so after 40 it would still be visible on the way
    // down.
    step(40);
    EXPECT_EQ(scale(), (Vector3{2, 1, 3})) << "only the character's body counts";
    leave(named("Block"), player);
    // The collider goes off at once, before the bump has played, so the block gets no more
    // contacts that could start another.
    EXPECT_FALSE(named("Block").getComponent<Collider>()->enabled());
    // The scale peaks at 1.2 times x and y, 2.4 and 1.2, after exactly 30 steps. The check one
    // step earlier rules out a jump or a shorter rise.
    step(29);
    EXPECT_LT(scale().x, 2.4f);
    step(1);
    EXPECT_FLOAT_EQ(scale().x, 2.4f);
    EXPECT_FLOAT_EQ(scale().y, 1.2f);
    EXPECT_FLOAT_EQ(scale().z, 3);
    step(29);
    EXPECT_GT(scale().x, 2);
    step(1);
    // Compared exactly, so the way back must end on the original scale itself and leave no
    // rounding remainder.
    EXPECT_EQ(scale(), (Vector3{2, 1, 3}));
    step(60);
    EXPECT_EQ(scale(), (Vector3{2, 1, 3}));
}

}  // namespace
}  // namespace velmora::test
