/*
 * Checks what happens when a collider enters one of four kinds of track trigger: the burst jumps
 * to the collider's pivot and plays, and a dirt patch may be shown or hidden. Each test builds the
 * same small scene with the trigger kind filled in, then calls enter() to deliver the contact
 * directly instead of moving bodies together. The results are read from the burst's position and
 * play count and from the patch's own state and its renderer. The last test works on a patch
 * alone, without a trigger.
 */
#include <string>

#include "track/DirtPart.h"
#include "track/ParticableTrigger.h"
#include "track/TrackFixture.h"

namespace velmora::test {
namespace {

// A trigger of the given kind with its burst object, and a dirt patch (renderer hidden, as the
// scene keeps it) with its collider off-centre so the pivot and the contact point differ.
std::string dirtScene(const std::string& kind) {
    // The trigger box spans z 19.5 to 20.5, while the patch's sphere, centred at z 18.4, ends at
    // 18.7. They do not overlap, so the only contact between them is the one a test delivers.
    return R"({"objects": [
        {"id": "trigger", "name": "Trigger", "position": [0, 1, 20], "components": [
            {"type": ")" +
           kind + R"(", "fields": {"_particle": "burst"}},
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 3, 1]}}]},
        {"id": "burst", "name": "Burst", "position": [0, 3, 20],
         "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
        {"id": "patch", "name": "Patch", "position": [1, 1.5, 18], "components": [
            {"type": "DirtPart"},
            {"type": "MeshFilter", "fields": {"shape": "Sphere"}},
            {"type": "MeshRenderer", "enabled": false},
            {"type": "SphereCollider", "fields": {"center": [0, 0, 0.4], "radius": 0.3}}]}]})";
}

class ParticableTest : public TrackTest, public ::testing::WithParamInterface<const char*> {
protected:
    // ASSERT_TRUE can only be used in a function returning void, so load() reports a failure
    // through the test itself and not by a result.
    void load() { ASSERT_TRUE(loadSceneJson("Dirt", dirtScene(GetParam()))) << loadError(); }
    ParticleSystem& burst() { return *named("Burst").getComponent<ParticleSystem>(); }
};

TEST_P(ParticableTest, EveryEnteringColliderMovesTheBurstToItsPivotAndReplaysIt) {
    load();
    GameObject& first = thing("Hair", {-2, 1.2f, 19.5f});
    // Moves the collider's centre to z 20 while the pivot stays at 19.5, so the position check
    // below can tell the two apart.
    first.getComponent<SphereCollider>()->setCenter({0, 0, 0.5f});
    enter(named("Trigger"), first);
    EXPECT_EQ(named("Burst").transform().position(), (Vector3{-2, 1.2f, 19.5f}));
    EXPECT_EQ(burst().playCount(), 1);
    // Lets the first burst run for 10 frames, about 0.17 s, so that a time of 0 after the second
    // contact proves a restart.
    step(10);
    GameObject& second = thing("Other", {2.5f, 0.5f, 20.2f});
    enter(named("Trigger"), second);
    EXPECT_EQ(named("Burst").transform().position(), (Vector3{2.5f, 0.5f, 20.2f}));
    EXPECT_EQ(burst().playCount(), 2);
    EXPECT_FLOAT_EQ(burst().time(), 0) << "played again from the start";
    enter(named("Trigger"), first);
    EXPECT_EQ(burst().playCount(), 3) << "the same collider entering again replays it too";
}

TEST_P(ParticableTest, AColliderWithoutAPatchOnlyGetsTheBurst) {
    load();
    enter(named("Trigger"), thing("Hair"));
    // The patch is in the scene but is not the collider that entered, so its state and its
    // renderer must both stay as they were.
    EXPECT_FALSE(named("Patch").getComponent<DirtPart>()->isShown());
    EXPECT_FALSE(named("Patch").getComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(burst().playCount(), 1);
    EXPECT_TRUE(pulses().empty()) << "the hair's own reactions are not the trigger's";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ParticableTest, ::testing::Values("ParticableTrigger", "DirtTap", "Waterfall", "Comb"));

// One transition: the patch's state before the contact, and the state that a trigger of this kind
// must leave behind.
struct PatchCase {
    const char* kind;
    bool shownBefore;
    bool shownAfter;
};

class DirtPatchTest : public TrackTest, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(DirtPatchTest, TapsShowAndWaterfallsHideOtherTransitionsChangeNothing) {
    const PatchCase& c = GetParam();
    ASSERT_TRUE(loadSceneJson("Dirt", dirtScene(c.kind))) << loadError();
    GameObject& patch = named("Patch");
    auto part = patch.getComponent<DirtPart>();
    // A patch begins not shown, so only the cases that start shown need a call. The assertion
    // after it confirms the starting state, without which an unchanged result would prove nothing.
    if (c.shownBefore) part->setActive();
    ASSERT_EQ(part->isShown(), c.shownBefore);
    enter(named("Trigger"), patch);
    EXPECT_EQ(part->isShown(), c.shownAfter);
    EXPECT_EQ(patch.getComponent<MeshRenderer>()->enabled(), c.shownAfter);
    EXPECT_EQ(named("Burst").getComponent<ParticleSystem>()->playCount(), 1) << "the burst plays either way";
    // The pivot is at z 18 and the collider's centre at 18.4, so a burst placed by the collider
    // would fail here.
    EXPECT_EQ(named("Burst").transform().position(), (Vector3{1, 1.5f, 18})) << "at the patch's pivot";
}

// Taps and waterfalls are tried from both states, so that repeating a state is covered too; the
// comb must keep whichever state it finds.
INSTANTIATE_TEST_SUITE_P(Transitions, DirtPatchTest,
                         ::testing::Values(PatchCase{"DirtTap", false, true}, PatchCase{"DirtTap", true, true},
                                           PatchCase{"Waterfall", true, false}, PatchCase{"Waterfall", false, false},
                                           PatchCase{"Comb", false, false}, PatchCase{"Comb", true, true}));

TEST_F(TrackTest, APatchLeavesItsRendererAsTheSceneHasIt) {
    // The patch starts hidden in its own state but does not hide its mesh: a scene that leaves
    // the renderer on shows the patch until a tap and a waterfall have passed.
    ASSERT_TRUE(loadSceneJson("Dirt", R"({"objects": [{"id": "patch", "components": [
        {"type": "DirtPart"}, {"type": "MeshRenderer"}]}]})"));
    step(2);
    // The object has no name in the scene text and is found by its id.
    auto part = named("patch").getComponent<DirtPart>();
    EXPECT_FALSE(part->isShown());
    EXPECT_TRUE(named("patch").getComponent<MeshRenderer>()->enabled());
    part->setNotActive();
    EXPECT_TRUE(named("patch").getComponent<MeshRenderer>()->enabled()) << "hiding a hidden patch is a no-op";
    // Only a real change from shown to hidden reaches the renderer, so the patch is shown first
    // and then hidden.
    part->setActive();
    part->setNotActive();
    EXPECT_FALSE(named("patch").getComponent<MeshRenderer>()->enabled());
}

}  // namespace
}  // namespace velmora::test
