// The autoplay on one small level built from the shipped prefabs: what it buys, where it aims the
// braid, and how it shops, all through touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Autoplay.h"
#include "player/HairController.h"
#include "player/PlayerController.h"
#include "run/RunFixture.h"

namespace velmora::test {
namespace {

// A good gate on the left, half a curly obstacle on the right, a coin on the left, the finish.
constexpr const char* LEVEL = R"({"objects": [
  {"id": "stage", "prefab": "LevelStage"},
  {"id": "hero", "prefab": "Character", "overrides": {"shop/canvas": {"components": {"ShopUIController":
      {"fields": {"_cameraController": "end/finish/shopCams"}}}}}},
  {"id": "pair", "prefab": "LengthGates", "position": [0, 0, 20], "overrides": {"pair": {"components":
      {"LengthGatesBig": {"fields": {"lengthToGet": 20, "lengthToLose": 10, "_isBadLeft": false}}}}}},
  {"id": "curly", "prefab": "CurlyObstacle", "position": [1.75, 0, 34], "scale": [0.5, 1, 1]},
  {"id": "coin", "prefab": "Money", "position": [-1.5, 1.2, 44]},
  {"id": "end", "prefab": "FinishArea", "position": [0, 0, 56], "overrides": {"finish/controller": {"components":
      {"FinishController": {"fields": {"_shopCanvas": "hero/shop/canvas", "_shop": "hero/shop/canvas"}}}}}}]})";

// Both hooks are set in the constructor because launch() runs with them: content puts LEVEL in the
// place of "Level 1", and prepare fills the store the game starts from.
class AutoplayTest : public RunTest {
protected:
    AutoplayTest() {
        content = [](Assets& a) { a.addSceneText("Level 1", LEVEL); };
        prepare = [](Runtime& rt) {
            // 100 coins pay for either upgrade, so taking volume shows a choice by price. The 75
            // left after it and the coin also cover the decoration at 60.
            rt.store().setString("BriskenSaves", R"({"levelIndex":0,"isTutorialNeeded":false,"coins":100})");
            rt.store().setString("ELASTIC_1", "ELASTIC_1");   // the free one is owned already
            rt.store().save();
        };
    }
};

TEST_F(AutoplayTest, BuysTheCheaperUpgradeAimsTheBraidAndBuysTheCheapestDecorationLeft) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    app::Autoplay autoplay(*g.rt);
    auto player = g.rt->findObjectOfType<PlayerController>();
    auto hair = player->getComponentInChildren<HairController>();
    const float straight = hair->getStraightPercentage();
    // Stays -1 until the finish starter is reached, which also makes the checks in the loop run
    // only once.
    int coinsAtStarter = -1;
    // The cap of 3600 frames lets a stuck run fail at the scene check below instead of looping
    // forever.
    for (int frame = 0; frame < 60 * 60 && g.scene() == "Level 1"; ++frame) {
        g.step();
        autoplay.afterTick();
        // The log line marks the moment to measure: the gate, the curly obstacle and the coin are
        // behind the player, and the decoration is not bought yet.
        if (coinsAtStarter < 0 && g.rt->log().contains("Player enter trigger: Finish Starter")) {
            coinsAtStarter = g.manager()->getCoins();
            EXPECT_NEAR(player->persentLength(), 20, 1e-3) << "through the good gate on the left, not the bad one";
            EXPECT_NEAR(hair->getStraightPercentage(), straight, 1e-3)
                << "the braid swung away from the curly obstacle";
            EXPECT_EQ(coinsAtStarter, 100 - 30 + 5) << "the volume upgrade (30, cheaper than length's 40) and the coin";
        }
    }
    ASSERT_EQ(g.scene(), "Level 2") << "the level was won by leaving the shop";
    KeyValueStore& store = g.rt->store();
    EXPECT_EQ(store.getInt("volume"), 1);
    EXPECT_EQ(store.getInt("lenght"), 0) << "one upgrade a level";
    EXPECT_EQ(store.getString("ELASTIC_2"), "ELASTIC_2") << "the cheapest it did not own (60)";
    for (const char* kind : {"ELASTIC_3", "ELASTIC_4", "BARRETTE_1", "HAIR_RING_1", "STARS", "GEMS"})
        EXPECT_FALSE(store.hasKey(kind)) << kind << ": one decoration a visit";
    // Had the starter never been reached, the checks inside the loop would have been skipped
    // without a failure. The -1 left here reveals that.
    EXPECT_GT(coinsAtStarter, 0);
}

}  // namespace
}  // namespace velmora::test
