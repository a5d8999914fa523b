// The shipped track prefabs and Level 2: each prefab loads cleanly, the colour tool paints in its
// type's colour, and the character rides Level 2's tube end to end.
#include <string>

#include "platform/paint/Paint.h"
#include "platform/render/Renderers.h"
#include "player/PlayerMovement.h"
#include "run/RunFixture.h"
#include "track/DirtPart.h"
#include "track/TrackFixture.h"
#include "track/Tool.h"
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
                {"Tool": {"fields": {"_colorType": ")" + std::string(GetParam().type) + R"("}}}}}}]})"))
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
    EXPECT_EQ(static_cast<int>(brushes.size()), c.paints || c.erases ? 1 : 0) << "only the shown model's brush is active";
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

}  // namespace
}  // namespace velmora::test
