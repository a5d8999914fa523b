// Two complete games in one process, each with its own runtime, data folder, scenes and services,
// ticking in turn: one plays its first level through to the shop while the other waits on its
// upgrade screen, and nothing of the first reaches the second, even between ticks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Autoplay.h"
#include "platform/services/Haptics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/tween/TweenManager.h"
#include "run/RunFixture.h"

namespace velmora::test {
namespace {

struct OneGame {
    explicit OneGame(const std::filesystem::path& dataDir) {
        std::filesystem::create_directories(dataDir);
        game.rt = std::make_unique<Runtime>();
        Runtime& rt = *game.rt;
        rt.log().setEcho(false);
        rt.random().seed(7);
        rt.setStore(KeyValueStore::openFile(dataDir / STORE_FILE_NAME));
        rt.service<AnalyticsJournal>().setDirectory(dataDir);
        rt.assets().setRoot(VELMORA_ASSETS_DIR);
        registerEveryType(rt.registry());
        rt.loadScene("Boot");
    }
    Runtime& rt() const { return *game.rt; }
    Ref<VelmoraGameManager> manager() const { return rt().findObjectOfType<VelmoraGameManager>(); }
    bool shown(const std::string& name) const {
        GameObject* o = rt().find(name);
        return o && o->activeInHierarchy();
    }

    Game game;
    std::unique_ptr<app::Autoplay> player;   // made once the game runs; goes before the runtime
};

TEST(TwoGamesTest, AGamePlayedBesideAnotherLeavesTheOtherAsItWas) {
    ScratchDir dir;
    OneGame runner(dir.path() / "runner");
    OneGame waiter(dir.path() / "waiter");
    // In turn, as two windows of one process would be driven.
    auto stepBoth = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            runner.game.step();
            if (runner.player) runner.player->afterTick();
            waiter.game.step();
        }
    };
    stepBoth(120);
    ASSERT_TRUE(runner.manager()) << "each game keeps its own manager";
    ASSERT_TRUE(waiter.manager()) << "the second manager is not taken for a copy of the first";
    ASSERT_EQ(runner.rt().activeScene().name(), "Level 1");
    ASSERT_EQ(waiter.rt().activeScene().name(), "Level 1");
    ASSERT_TRUE(waiter.shown("Upgrade Screen"));
    const std::string waiterRecord = waiter.rt().store().getString("BriskenSaves");
    const int waiterTweens = waiter.rt().tweens().runningCount();
    const size_t waiterLog = waiter.rt().log().entries().size();

    // The autoplay plays the level, the finish and the shop, on to the next level.
    runner.player = std::make_unique<app::Autoplay>(runner.rt());
    for (int frames = 0; runner.rt().activeScene().name() == "Level 1" && frames < 180 * 60; ++frames) stepBoth(1);
    ASSERT_EQ(runner.rt().activeScene().name(), "Level 2") << "the runner plays on to its next level";
    runner.player.reset();

    EXPECT_GT(runner.manager()->getCoins(), 0);
    EXPECT_NE(runner.rt().store().getString("BriskenSaves").find("\"levelIndex\":1"), std::string::npos);
    EXPECT_GT(runner.rt().service<HapticsService>().pulses().size(), 0u);
    // Between ticks the process's current runtime is the waiter's: a payment made there still lands
    // in the runner's own store.
    ASSERT_EQ(&Runtime::current(), &waiter.rt());
    const int runnerCoins = runner.manager()->getCoins();
    runner.manager()->addCoins(5);
    EXPECT_NE(runner.rt().store().getString("BriskenSaves").find("\"coins\":" + std::to_string(runnerCoins + 5)),
              std::string::npos);

    EXPECT_EQ(waiter.rt().store().getString("BriskenSaves"), waiterRecord) << "coins and level stay apart";
    EXPECT_EQ(waiter.manager()->getCoins(), 0);
    EXPECT_TRUE(waiter.rt().service<HapticsService>().pulses().empty());
    EXPECT_EQ(waiter.rt().tweens().runningCount(), waiterTweens) << "the runner's tweens run in its own runtime";
    EXPECT_EQ(waiter.rt().activeScene().name(), "Level 1");
    EXPECT_TRUE(waiter.shown("Upgrade Screen"));
    EXPECT_EQ(waiter.rt().log().entries().size(), waiterLog) << "the runner's contacts are logged in its own log";
    EXPECT_EQ(runner.rt().service<AnalyticsService>().progressionEvents().size(), 3u);
    EXPECT_EQ(waiter.rt().service<AnalyticsService>().progressionEvents().size(), 1u)
        << "only its own level start: the runner's completion and next start are the runner's";
}

}  // namespace
}  // namespace velmora::test
