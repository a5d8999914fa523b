#include <gtest/gtest.h>

#include "finish/FinishFixture.h"
#include "finish/FinishHand.h"
#include "finish/FinishStarter.h"
#include "shop/HairModificationSettings.h"

using namespace velmora;
using namespace velmora::test;
using velmora::Scripts::HairModificationSettings;

namespace {

// The shipped hand row, finish and shop with a braid end at `braidEndY`.
SceneJson shippedFinish(float braidEndY) {
    SceneJson s;
    s.camera();
    s.object("braid", "Braid").component("SpringBone", {{"gravityPower", 1}});
    s.object("braidEnd", "BraidEnd", "", {0, braidEndY, 0});
    s.prefab("hands", "FinishHands", {0, 0, -40});
    s.prefab("finish", "Finish", {},
             {{"controller",
               {{"components",
                 {{"FinishController", {{"fields", {{"_shopCanvas", "shop/canvas"}, {"_shop", "shop/canvas"}}}}}}}}}});
    s.prefab("shop", "Shop", {},
             {{"canvas",
               {{"components", {{"ShopUIController", {{"fields", {{"_cameraController", "finish/shopCams"}}}}}}}}}});
    return s;
}

}  // namespace

// Ten hands on alternating sides, left ones mirrored, each with its own number.
TEST_F(FinishShopTest, ShippedHandRowAlternatesSides) {
    Game& g = launchLevel(shippedFinish(1));
    std::vector<Ref<FinishHand>> hands = g.rt->findObjectsOfType<FinishHand>();
    ASSERT_EQ(hands.size(), 10u);
    for (size_t i = 0; i < hands.size(); ++i) hands[i]->init(static_cast<int>(i) + 1);
    g.step(20);
    for (size_t i = 0; i < hands.size(); ++i) {
        SCOPED_TRACE("hand " + std::to_string(i + 1));
        const bool left = i % 2 == 0;
        EXPECT_EQ(hands[i]->transform().position().x < 0, left);
        Transform* model = hands[i]->transform().find("Hand Model");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->localScale(), (Vector3{left ? -1.0f : 1.0f, 1, 1}));
    }
    EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);
}

// The shipped ladder pays every mark from its own reward list (no short list), highest last.
TEST_F(FinishShopTest, ShippedLadderCoversEveryMark) {
    int previous = -1;
    for (float y : {0.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 20.0f}) {
        SCOPED_TRACE("braid end at " + std::to_string(y));
        Game& g = launchLevel(shippedFinish(y));
        const int before = coins();
        component<FinishStarter>("Finish Starter")->startFinish(g.find("BraidEnd")->transform());
        g.step(400);
        EXPECT_TRUE(active("Shop Canvas"));
        EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);
        const int paid = coins() - before;
        EXPECT_GE(paid, previous) << "higher marks pay at least as much";
        previous = paid;
    }
}

// Each cost list holds one entry beyond the last level, so the price label never reads "MAX".
TEST_F(FinishShopTest, ShippedUpgradeTablesHaveAPriceAtTheLastLevel) {
    Game& g = launch();
    auto settings = g.rt->assets().loadSettings<HairModificationSettings>("HairModification/HairModificationSettings");
    ASSERT_TRUE(settings);
    for (ModificationType type : {ModificationType::LENGT, ModificationType::VOLUME}) {
        const int last = settings->maxLevel(type);
        EXPECT_GT(last, 0);
        EXPECT_TRUE(settings->findCost(type, last).has_value());
        EXPECT_FALSE(settings->findCost(type, last + 1).has_value());
    }
}
