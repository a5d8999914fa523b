// The shipped track prefabs and Level 2: each prefab loads cleanly, the colour tool paints in its
// type's colour and reaches the braid along its length, and the character rides Level 2's tube
// end to end.
#include <cmath>
#include <string>

#include "platform/paint/Paint.h"
#include "platform/render/Renderers.h"
#include "player/PlayerMovement.h"
#include "run/RunFixture.h"
#include "track/DirtPart.h"
#include "track/Tool.h"
#include "track/TrackFixture.h"
#include "track/Tube.h"

namespace velmora::test {
namespace {

class ShippedPrefabTest : public TrackTest, public ::testing::WithParamInterface<const char*> {
protected:
    ShippedPrefabTest() { rt.assets().setRoot(VELMORA_ASSETS_DIR); }
};

TEST_P(ShippedPrefabTest, LoadsWithoutFaultsAndStartsQuietly) {
    GameObject* placed = rt.assets().instantiatePrefab(GetParam());
    ASSERT_NE(placed, nullptr) << rt.assets().lastError();
    step(3);
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Track, ShippedPrefabTest,
                         ::testing::Values("LengthGates", "WidthGates", "Gate", "DirtTap", "Waterfall", "Comb",
                                           "CurlyObstacle", "Money", "Tube", "MoveDown", "Block", "ToolCollector",
                                           "ToolLoser", "DirtPatch", "Tool"));

TEST_F(TrackTest, ADirtPatchStartsHidden) {
    rt.assets().setRoot(VELMORA_ASSETS_DIR);
    GameObject* patch = rt.assets().instantiatePrefab("DirtPatch");
    ASSERT_NE(patch, nullptr);
    step(2);
    EXPECT_FALSE(patch->getComponent<DirtPart>()->isShown());
    EXPECT_FALSE(patch->getComponent<MeshRenderer>()->enabled()) << "its state and its renderer agree";
}

// The shipped tool with its type set as a level places it, over a braid-like surface.
struct ToolCase {
    const char* type;
    bool paints;       // a paint brush of its own colour
    bool erases;       // the sponge
    bool zone;         // the slow-down zone
};

class ShippedToolTest : public TrackTest, public ::testing::WithParamInterface<ToolCase> {
protected:
    void SetUp() override {
        rt.assets().setRoot(VELMORA_ASSETS_DIR);
        ASSERT_TRUE(loadSceneJson("Tools", R"({"objects": [
            {"id": "braid", "name": "Braid", "position": [0, 1.6, 0], "components": [
                {"type": "PaintableSurface", "fields": {"rows": 24, "columns": 8, "length": 4, "radius": 0.2}},
                {"type": "CoverageCounter"}]},
            {"id": "tool", "prefab": "Tool", "position": [0, 0, 20], "overrides": {"tool": {"components":
                {"Tool": {"fields": {"_colorType": ")" +
                                               std::string(GetParam().type) + R"("}}}}}}]})"))
            << loadError();
        surface = rt.find("Braid")->getComponent<PaintableSurface>();
    }
    Ref<PaintableSurface> surface;
};

TEST_P(ShippedToolTest, ShowsOneBrushThatPaintsInItsColour) {
    const ToolCase& c = GetParam();
    GameObject* tool = rt.find(c.type);
    ASSERT_NE(tool, nullptr) << "named after its type";
    auto brushes = tool->getComponentsInChildren<PaintBrush>();
    EXPECT_EQ(brushes.empty(), !c.paints && !c.erases) << "only the shown model's brushes are active";
    for (auto& brush : brushes) {
        EXPECT_EQ(brush->color, brushes[0]->color) << "one colour a tool";
        EXPECT_EQ(brush->mode, c.erases ? PaintMode::Erase : PaintMode::Paint);
    }
    EXPECT_EQ(tool->getComponent<Tool>()->timeSlower()->gameObject().activeSelf(), c.zone);
    EXPECT_EQ(surface->paintedCount(), 0) << "far from the tool";
    surface->transform().setPosition({0, 1.6f, 18});   // passing under the brush
    if (c.erases) {
        surface->updateCells();
        surface->applyBrush(surface->transform().position(), 100, Color::red(), PaintMode::Paint);
    }
    const float before = rt.find("Braid")->getComponent<CoverageCounter>()->fraction();
    step(2);
    const float after = rt.find("Braid")->getComponent<CoverageCounter>()->fraction();
    if (c.erases) {
        EXPECT_LT(after, before) << "the sponge washes paint off";
    } else if (c.paints) {
        EXPECT_GT(after, before);
        bool inColour = false;
        for (int i = 0; i < surface->cellCount(); ++i)
            if (surface->isPainted(i)) inColour = surface->cellColor(i) == brushes[0]->color;
        EXPECT_TRUE(inColour);
        const Color& color = brushes[0]->color;
        if (std::string(c.type) == "Dirt") {
            EXPECT_LT(color.r + color.g + color.b, 1.0f) << "a dark brush";
        }
    } else {
        EXPECT_EQ(after, before);
    }
}

std::string toolName(const ::testing::TestParamInfo<ToolCase>& tool) { return tool.param.type; }

INSTANTIATE_TEST_SUITE_P(Types, ShippedToolTest,
                         ::testing::Values(ToolCase{"Yellow", true, false, true}, ToolCase{"Sea", true, false, true},
                                           ToolCase{"Orange", true, false, true}, ToolCase{"Green", true, false, true},
                                           ToolCase{"Coral", true, false, true}, ToolCase{"Blue", true, false, true},
                                           ToolCase{"Sponge", false, true, true}, ToolCase{"Dirt", true, false, true},
                                           ToolCase{"Comb", false, false, false},
                                           ToolCase{"CombWithNewColor", true, false, false},
                                           ToolCase{"StraightComb", false, false, false}),
                         toolName);

// The shipped braid at rest: its root 2 units up and 0.3 behind the character's axis, its 3.15
// long line falling 0.36 for every 0.93 it trails, all but the root offset scaled with the hair.
// Held at `angle` degrees (0 straight back, positive towards +X) it turns about the vertical.
struct ReachCase {
    const char* name;
    float toolX;
    float angle;
    float scale;
    float share;   // of the braid's cells painted once the character has run past the tool
};

class ToolReachTest : public TrackTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ToolReachTest, PaintsTheBraidAlongItsLengthAsItPassesUnderTheBrush) {
    const ReachCase& c = GetParam();
    rt.assets().setRoot(VELMORA_ASSETS_DIR);
    const float a = c.angle * DEG_TO_RAD;
    const Vector3 back{std::sin(a), 0, -std::cos(a)};
    const Vector3 line = back * 0.934f + Vector3{0, -0.356f, 0};
    const std::string axis = "[" + std::to_string(line.x) + ", " + std::to_string(line.y) + ", " +
                             std::to_string(line.z) + "]";
    ASSERT_TRUE(loadSceneJson("Reach", R"({"objects": [
        {"id": "braid", "name": "Braid", "components": [
            {"type": "PaintableSurface", "fields": {"rows": 64, "columns": 16, "radius": 0.21, "axis": )" +
                                           axis + R"(, "length": )" + std::to_string(3.15f * c.scale) + R"(}}]},
        {"id": "tool", "prefab": "Tool", "position": [)" +
                                           std::to_string(c.toolX) + R"(, 0, 20]}]})"))
        << loadError();
    auto surface = rt.find("Braid")->getComponent<PaintableSurface>();
    const Vector3 root = back * 0.3f + Vector3{0, 2, 0};
    // Running at 8 units a second from well before the tool until the braid's tip is past it.
    for (float z = 12; z < 20 + 4 * c.scale + 2; z += 8.0f / 60) {
        surface->transform().setPosition(root + Vector3{0, 0, z});
        step(1);
    }
    EXPECT_GE(surface->paintedFraction(), c.share);
}

std::string reachName(const ::testing::TestParamInfo<ReachCase>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Braids, ToolReachTest,
                         ::testing::Values(ReachCase{"StraightUnderTheMiddle", 0, 0, 1, 0.95f},
                                           ReachCase{"LongStraightUnderTheMiddle", 0, 0, 2, 0.8f},
                                           ReachCase{"SwungRightUnderARightTool", 1.3f, 80, 1, 0.85f},
                                           ReachCase{"SwungLeftUnderALeftTool", -1.3f, -80, 1, 0.85f},
                                           ReachCase{"StraightPastTheEdgeOfASideTool", 1.3f, 0, 1, 0.5f}),
                         reachName);

}  // namespace
}  // namespace velmora::test
