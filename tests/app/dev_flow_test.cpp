#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"

using namespace velmora;

namespace {

int runGame(const test::ScratchDir& data, std::vector<std::string> args) {
    args.insert(args.begin(),
                {"velmora", "--headless", "--assets", VELMORA_ASSETS_DIR, "--data-dir", data.path().string()});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return runApp(static_cast<int>(argv.size()), argv.data());
}

std::string storedProgress(const test::ScratchDir& data) {
    auto store = KeyValueStore::openFile(data.path() / STORE_FILE_NAME);
    return store->getString("BriskenSaves");
}

}  // namespace

// The developer flags walk the level flow in the shipped game: autoplay taps the overlay away,
// --win-level wins each level 3 s after it loaded, and the progress lands in the data directory.
TEST(AppDevFlow, AutoplayAndWinLevelWalkTheLevelsAndSaveProgress) {
    test::ScratchDir data;
    ASSERT_EQ(runGame(data, {"--frames", "200"}), 0);
    EXPECT_EQ(storedProgress(data), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})")
        << "without the flags nothing is tapped or won";

    // The autoplay may pick up coins on its way, wherever a level places them: only the level
    // flow is checked here, and that the balance stays a saved count.
    ASSERT_EQ(runGame(data, {"--frames", "200", "--autoplay", "--win-level"}), 0);
    const nlohmann::json played = nlohmann::json::parse(storedProgress(data));
    EXPECT_EQ(played.at("levelIndex"), 1);
    EXPECT_EQ(played.at("isTutorialNeeded"), false) << "the overlay was tapped away";
    ASSERT_TRUE(played.at("coins").is_number_integer());
    EXPECT_GE(played.at("coins").get<int>(), 0);

    ASSERT_EQ(runGame(data, {"--frames", "400", "--win-level"}), 0);
    const nlohmann::json won = nlohmann::json::parse(storedProgress(data));
    EXPECT_EQ(won.at("levelIndex"), 3) << "two more wins: one per level, 3 s after each load";
    EXPECT_EQ(won.at("isTutorialNeeded"), false);
    EXPECT_GE(won.at("coins").get<int>(), played.at("coins").get<int>())
        << "the saved balance carries over: nothing is bought without a tap";
}

TEST(AppDevFlow, TestSceneFlagPlaysOneLevelAndAnIndexOutsideTheListIsAnError) {
    test::ScratchDir data;
    ASSERT_EQ(runGame(data, {"--frames", "400", "--test-scene", "1", "--win-level"}), 0);
    EXPECT_EQ(storedProgress(data), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})")
        << "a test scene never advances the level index";
    ASSERT_EQ(runGame(data, {"--frames", "5", "--test-scene", "7"}), 0) << "the game keeps running in Boot";
}

TEST(AppDevFlow, CoinsFlagSetsTheSavedBalanceOnceTheGameRuns) {
    test::ScratchDir data;
    ASSERT_EQ(runGame(data, {"--frames", "5", "--coins", "-1234567"}), 0);
    EXPECT_EQ(storedProgress(data), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":-1234567})");
}
