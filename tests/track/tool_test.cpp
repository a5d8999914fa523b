/*
 * Loads a tool with eleven brush models and checks what its type number selects: the active brush,
 * the object's name and whether the slow-down zone stays. The other tests send it contacts and
 * move the character by hand. A contact begins a wait for the braid's end to pass the tool, and
 * the slide sideways follows that wait. Frame counts assume 60 steps a second.
 */
#include <string>

#include "track/TimeSlower.h"
#include "track/Tool.h"
#include "track/TrackFixture.h"

namespace velmora::test {
namespace {

// Indexed by the type number stored in the scene, so the order matters: 0 to 7 keep the slow-down
// zone, 8 to 10 are the combs that lose it.
const char* const TYPE_NAMES[] = {"Yellow", "Sea",  "Orange",           "Green",       "Coral", "Blue", "Sponge",
                                  "Dirt",   "Comb", "CombWithNewColor", "StraightComb"};

// A tool at `x` on the track with one brush model per type, a slow-down zone and a rotator that
// the scene stores turned 30 degrees.
std::string toolScene(int type, float x = -2) {
    std::string brushes, list;
    for (int i = 0; i < 11; ++i) {
        const std::string id = "b" + std::to_string(i);
        // The first id takes no comma. Each brush object below starts with one instead, because
        // the objects are appended after the rotator.
        list += (i ? ", \"" : "\"") + id + "\"";
        brushes += R"(, {"id": ")" + id + R"(", "parent": "tool", "position": [0, 2, 0]})";
    }
    return R"({"objects": [
        {"id": "tool", "name": "Tool", "position": [)" +
           std::to_string(x) + R"(, 0, 20], "components": [
            {"type": "Tool", "fields": {"_colorType": )" +
           std::to_string(type) + R"(, "_brushes": [)" + list + R"(],
             "_rotators": ["rotator"], "_timeSlower": "slower", "_angle": 30}},
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 1]}}]},
        {"id": "slower", "parent": "tool", "components": [{"type": "TimeSlower"}]},
        {"id": "rotator", "parent": "tool", "rotation": [0, 0, 30]})" +
           brushes + "]}";
}

class ToolTypeTest : public TrackTest, public ::testing::WithParamInterface<int> {};

TEST_P(ToolTypeTest, ShowsOnlyItsBrushTakesItsNameAndKeepsTheZoneForColoursOnly) {
    const int type = GetParam();
    ASSERT_TRUE(loadSceneJson("Tool", toolScene(type))) << loadError();
    Tool& tool = *rt.findObjectOfType<Tool>();
    EXPECT_EQ(tool.gameObject().name(), TYPE_NAMES[type]);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(tool.brushes()[i]->gameObject().activeSelf(), i == type) << "brush " << i;
    EXPECT_EQ(tool.timeSlower()->gameObject().activeSelf(), type < 8) << "slow-down zone";
    // The scene stores a turn of 30 and also sets _angle to 30; adding the one to the other on
    // load would give 60.
    EXPECT_NEAR(tool.transform().find("rotator")->localEulerAngles().z, 30, 1e-3) << "kept as stored";
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ToolTypeTest, ::testing::Range(0, 11));

// Type 11 is one past the last brush, index 10, so no brush matches it.
TEST_F(TrackTest, AToolTypeOutsideTheBrushListHidesEveryBrushAndKeepsItsName) {
    ASSERT_TRUE(loadSceneJson("Tool", toolScene(11)));
    Tool& tool = *rt.findObjectOfType<Tool>();
    EXPECT_EQ(tool.gameObject().name(), "Tool");
    for (auto& brush : tool.brushes()) EXPECT_FALSE(brush->gameObject().activeSelf());
    EXPECT_TRUE(tool.timeSlower()->gameObject().activeSelf()) << "above the combs counts as a colour";
}

// A start position and where the slide ends. The side follows the sign of x, with zero going
// right: -2 ends at -32, 0 at 30.
struct SlideCase {
    float x;
    float target;
};

class ToolSlideTest : public TrackTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(ToolSlideTest, WaitsForTheBraidEndThenSlidesThirtyFurtherOutOverThreeSeconds) {
    ASSERT_TRUE(loadSceneJson("Tool", toolScene(1, GetParam().x))) << loadError();
    // Type 1 renamed the object on load, so it is no longer found as "Tool".
    GameObject& tool = named("Sea");
    // The second argument puts the braid's end 3 behind the character, here at z = 17, short of
    // the tool at 20.
    GameObject& player = character({0, 0, 20}, -3);
    enter(tool, player);
    step(5);
    EXPECT_FLOAT_EQ(tool.transform().position().x, GetParam().x) << "the braid's end is still before the tool";
    player.transform().setPosition({0, 0, 27});   // end of braid at 24: exactly 4 past
    step(180);   // seen by the next frame's check, which starts the 3 s slide
    EXPECT_NE(tool.transform().position().x, GetParam().target) << "still sliding";
    step(1);
    EXPECT_FLOAT_EQ(tool.transform().position().x, GetParam().target);
    EXPECT_EQ(tool.transform().position().z, 20);
    EXPECT_EQ(tool.transform().position().y, 0);
    EXPECT_TRUE(tool.getComponent<Collider>()->enabled()) << "the collider stays on";
}

INSTANTIATE_TEST_SUITE_P(Sides, ToolSlideTest,
                         ::testing::Values(SlideCase{-2, -32}, SlideCase{0, 30}, SlideCase{3.5f, 33.5f}));

TEST_F(TrackTest, ABraidEndAlreadyPastTheToolStartsTheSlideInTheFrameOfContact) {
    ASSERT_TRUE(loadSceneJson("Tool", toolScene(0, 2)));
    GameObject& tool = named("Yellow");
    // The braid's end is at 27, already 7 past the tool, so there is nothing to wait for.
    enter(tool, character({0, 0, 30}, -3));
    step(1);
    EXPECT_GT(tool.transform().position().x, 2) << "the slide's first frame already moved it";
}

TEST_F(TrackTest, OnlyTheCharactersBodyStartsATool) {
    ASSERT_TRUE(loadSceneJson("Tool", toolScene(0, 2)));
    GameObject& tool = named("Yellow");
    enter(tool, thing("Hair", {0, 0, 30}));
    // More than the 181 frames in which a wait already satisfied and its slide would finish.
    step(200);
    EXPECT_EQ(tool.transform().position().x, 2);
}

TEST_F(TrackTest, EachEntryStartsAnotherWait) {
    ASSERT_TRUE(loadSceneJson("Tool", toolScene(0, 2)));
    GameObject& tool = named("Yellow");
    GameObject& player = character({0, 0, 20}, -3);
    enter(tool, player);
    enter(tool, player);
    player.transform().setPosition({0, 0, 30});
    // One frame to notice the braid and 180 to slide. Both slides aim at 2 + 30 = 32; a second one
    // added on top would end at 62.
    step(181);
    // Two slides from the same start and to the same target end where one would.
    EXPECT_FLOAT_EQ(tool.transform().position().x, 32);
}

}  // namespace
}  // namespace velmora::test
