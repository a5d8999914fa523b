#include <gtest/gtest.h>

#include "finish/FinishCameraController.h"
#include "finish/FinishController.h"
#include "finish/FinishFixture.h"
#include "finish/FinishStarter.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "platform/springbone/SpringBone.h"

using namespace velmora;
using namespace velmora::test;
using velmora::Scripts::Finish::FinishController;

namespace {

// A finish with marks at `marks` (world Y), the braid end at `braidEndY` and a shop camera at
// (4, 3, -8); the rise camera starts under a rig, the shop canvas inactive.
SceneJson finishLevel(const std::vector<float>& marks, Json rewards, float braidEndY) {
    SceneJson s;
    s.camera();
    s.object("braid", "Braid").component("SpringBone", {{"gravityPower", 2}});
    s.object("braidEnd", "BraidEnd", "", {0, braidEndY, 2});
    Json markIds = Json::array();
    for (size_t i = 0; i < marks.size(); ++i) {
        s.object("mark" + std::to_string(i), "Mark " + std::to_string(i), "", {0, marks[i], 3});
        markIds.push_back("mark" + std::to_string(i));
    }
    s.object("rig", "Rig", "", {0, 1, 0});
    s.object("riseCam", "RiseCamera", "rig", {0, 2, -6})
        .component("VirtualCamera", {{"priority", 1}, {"followOffset", {0, 0, -4}}});
    s.object("shopCam", "ShopCamera", "", {4, 3, -8}).component("VirtualCamera", {{"priority", 0}});
    s.object("cams", "FinishCameras")
        .component("FinishCameraController", {{"_startFinishCamera", "riseCam"}, {"_shopCamera", "shopCam"}});
    s.object("shopCanvas", "ShopCanvas", "", {}, false).component("Canvas").component("ShopUIController");
    s.object("finish", "Finish")
        .component("FinishController", {{"_finishParts", markIds},
                                        {"_rewards", std::move(rewards)},
                                        {"_cameraController", "cams"},
                                        {"_shopCanvas", "shopCanvas"},
                                        {"_shop", "shopCanvas"}});
    s.object("starter", "Starter").component("FinishStarter", {{"_finishController", "finish"}});
    return s;
}

class FinishSequenceTest : public FinishShopTest {
protected:
    Game& launchFinish(const std::vector<float>& marks, Json rewards, float braidEndY) {
        Game& g = launchLevel(finishLevel(marks, std::move(rewards), braidEndY));
        EXPECT_EQ(g.scene(), "Level 1");
        _startBalance = coins();
        return g;
    }
    // The starter's contact: the braid end goes to the finish controller.
    void touchStarter() { component<FinishStarter>("Starter")->startFinish(game().find("BraidEnd")->transform()); }
    // Launches share one store, so each case counts from the balance it found.
    int paidSinceLaunch() { return coins() - _startBalance; }
    // What was paid after each of `frames` frames.
    std::vector<int> balances(int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            game().step();
            out.push_back(paidSinceLaunch());
        }
        return out;
    }
    // Frames stepped until the shop canvas is active (at most `limit`).
    int framesUntilShop(int limit) {
        for (int i = 1; i <= limit; ++i) {
            game().step();
            if (active("ShopCanvas")) return i;
        }
        return -1;
    }

private:
    int _startBalance = 0;
};

}  // namespace

// The rise, the reward and the shop opening, frame by frame from the starter's contact.
TEST_F(FinishSequenceTest, TimingsFromTheStarterContact) {
    Game& g = launchFinish({1, 2, 3}, {50, 100, 200}, 2.5f);
    auto rise = component<VirtualCamera>("RiseCamera");
    auto shopCam = component<VirtualCamera>("ShopCamera");
    auto braid = component<SpringBone>("Braid");
    Transform& braidEnd = g.find("BraidEnd")->transform();

    touchStarter();
    EXPECT_EQ(rise->priority(), 3) << "the rise camera goes live with the contact";
    EXPECT_EQ(braid->gravityDir, (Vector3{0, 100, 0}));
    EXPECT_EQ(braid->gravityPower, 2) << "the gravity power is the scene's";

    g.step(59);
    EXPECT_FALSE(rise->follow()) << "not yet at 59 frames";
    EXPECT_NE(rise->transform().parent(), nullptr);
    g.step();
    EXPECT_EQ(rise->follow().get(), &braidEnd) << "the rise camera follows the braid end at 1 s";
    EXPECT_EQ(rise->transform().parent(), nullptr) << "detached from its rig";

    g.step(59);
    EXPECT_FALSE(active("WinMenu")) << "no reward before 2 s";
    g.step();
    EXPECT_TRUE(active("WinMenu")) << "the reward is chosen at 2 s and the win menu shown";
    EXPECT_EQ(coins(), 0) << "the first chunk comes a frame later";

    EXPECT_EQ(balances(10), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100})) << "100 pays 10 chunks of 10";
    // From the last chunk: 1 s of win menu, the curtain, 0.3 s, the cut, 0.5 s, the shop.
    g.step(59);
    EXPECT_TRUE(active("WinMenu"));
    EXPECT_FALSE(active("LoadingMenu"));
    g.step();
    EXPECT_FALSE(active("WinMenu"));
    EXPECT_TRUE(active("LoadingMenu")) << "the curtain 1 s after the last chunk";
    g.step(17);
    EXPECT_EQ(shopCam->priority(), 0);
    g.step();
    EXPECT_EQ(rise->priority(), 1) << "the cut 0.3 s later";
    EXPECT_EQ(shopCam->priority(), 15);
    const Vector3 cut = Camera::main(*game().rt)->transform().position();
    EXPECT_NEAR(cut.x, 4, 1e-4);
    EXPECT_NEAR(cut.y, 3, 1e-4);
    EXPECT_NEAR(cut.z, -8, 1e-4);
    g.step(29);
    EXPECT_TRUE(active("LoadingMenu"));
    EXPECT_FALSE(active("ShopCanvas"));
    g.step();
    EXPECT_FALSE(active("LoadingMenu")) << "the curtain lifts 1.8 s after the last chunk";
    EXPECT_TRUE(active("ShopCanvas"));
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(storedRecord(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":100})");
}

// The reward is the last mark strictly below the braid end; below every mark pays the first.
TEST_F(FinishSequenceTest, RewardOfTheHighestMarkStrictlyBelowTheBraidEnd) {
    struct Case {
        float braidEndY;
        int paid;
    };
    for (const Case& c :
         {Case{2.5f, 100}, Case{0.5f, 50}, Case{2.0f, 50}, Case{3.0f, 100}, Case{3.01f, 200}, Case{9, 200}}) {
        SCOPED_TRACE("braid end at " + std::to_string(c.braidEndY));
        Game& g = launchFinish({1, 2, 3}, {50, 100, 200}, c.braidEndY);
        touchStarter();
        g.step(120 + 10);
        EXPECT_EQ(paidSinceLaunch(), c.paid);
    }
}

// Chunk sizes and counts: 1 a frame below 10, else a tenth; what the division leaves is not paid.
TEST_F(FinishSequenceTest, RewardIsPaidOneChunkAFrameThenTheShopOpens) {
    struct Case {
        int reward;
        int chunkSize;
        int chunks;
    };
    for (const Case& c :
         {Case{0, 1, 0}, Case{7, 1, 7}, Case{9, 1, 9}, Case{10, 1, 10}, Case{25, 2, 12}, Case{100, 10, 10}}) {
        SCOPED_TRACE("reward " + std::to_string(c.reward));
        Game& g = launchFinish({1}, {c.reward}, 5);
        touchStarter();
        g.step(120);
        std::vector<int> expected;
        for (int i = 1; i <= c.chunks; ++i) expected.push_back(i * c.chunkSize);
        EXPECT_EQ(balances(c.chunks), expected);
        // The shop opens 1.8 s after the last payment (after the choice itself when nothing is paid).
        EXPECT_EQ(framesUntilShop(200), 108);
        EXPECT_EQ(paidSinceLaunch(), c.chunks * c.chunkSize);
    }
}

// A reward list shorter than the marks pays the last reward (nothing when empty), names the
// controller, the index and the list size, and still opens the shop.
TEST_F(FinishSequenceTest, ShortRewardListPaysTheLastRewardAndStillOpensTheShop) {
    struct Case {
        Json rewards;
        int paid;
        const char* size;
    };
    for (const Case& c : {Case{Json{40}, 40, "size 1"}, Case{Json::array(), 0, "size 0"}}) {
        SCOPED_TRACE(c.rewards.dump());
        Game& g = launchFinish({1, 2, 3}, c.rewards, 5);
        touchStarter();
        g.step(120);
        EXPECT_EQ(g.rt->log().count(LogLevel::Error, "FinishController on \"Finish\": reward index 2"), 1);
        EXPECT_EQ(g.rt->log().count(LogLevel::Error, c.size), 1);
        g.step(10 + 108);
        EXPECT_TRUE(active("ShopCanvas"));
        EXPECT_EQ(paidSinceLaunch(), c.paid);
    }
}
