// The shipped levels played through by the autoplay, as a person would: from a fresh data
// directory through level number 25 (the first five in a sanitizer build), then a relaunch at saved
// level index 15 for two more.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "finish/FinishHand.h"
#include "player/PlayerController.h"
#include "run/RunFixture.h"
#include "support/BuildKind.h"
#include "track/Tool.h"

namespace velmora::test {
namespace {

// One level as the autoplay played it.
struct Played {
    std::string scene;
    // Taken from the latest level start the publisher saw. It stays 0 when the scene has no game
    // manager.
    int number = 0;
    bool paintsAndCounts = false;       // colour tools and a hand row
    std::optional<float> paintedAtHands;   // painted share when the first hand was reached
};

// Plays a launched game and records what happened. The purchases gather over both launches of the
// test, while the publisher and analytics are read from the game now running.
class CampaignTest : public RunTest {
protected:
    // Plays until `completions` more levels are won (or the frame budget runs out).
    std::vector<Played> play(int completions) {
        // The game must be launched before this call, and the autoplay made here serves that one
        // game.
        Game& g = game();
        app::Autoplay autoplay(*g.rt);
        std::vector<Played> played;
        std::string scene;
        // Counts over the whole event history, so the loop compares against the count taken before
        // it started.
        auto completed = [&] {
            const auto& events = g.publisher().events();
            return static_cast<int>(std::count_if(events.begin(), events.end(), [](const PublisherEvent& e) {
                return e.kind == PublisherEventKind::LevelCompleted;
            }));
        };
        const int before = completed();
        // The frame budget is shared: 25 levels get 25 * 5400 = 135000 frames together, so a slow
        // level may use what quick ones left over. Running out ends the loop with fewer wins,
        // which the caller has to check.
        for (int frame = 0; frame < completions * FRAMES_PER_LEVEL && completed() - before < completions; ++frame) {
            g.step();
            autoplay.afterTick();
            // A record is opened when the scene name changes. A second try in the same scene adds
            // none, and "Boot" is passed over because it is no level.
            if (g.scene() != scene && g.scene() != "Boot") {
                scene = g.scene();
                played.push_back({scene, g.manager() ? levelNumber(g) : 0, sceneHasToolsAndHands(g), {}});
            }
            Played& now = played.back();
            // Sampled on the first frame the finish counter is above zero and then kept, so later
            // frames at the hands cannot change it.
            if (!now.paintedAtHands)
                if (auto player = g.rt->findObjectOfType<PlayerController>(); player && player->finishCounter() > 0)
                    now.paintedAtHands = player->getColoredPercentage();
        }
        g.step(2);   // the win's level advance is stored a frame later
        // Copies the list of the game now running. The test launches anew before each play, so the
        // second call adds the relaunch's events to the first run's.
        for (const ResourceEvent& e : g.analytics().resourceEvents()) purchases.push_back(e);
        return played;
    }

    static int levelNumber(Game& g) {
        const auto& events = g.publisher().events();
        // Searches from the newest event back, because starts of earlier levels are still in the
        // list.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == PublisherEventKind::LevelStarted) return it->level;
        return 0;
    }

    static bool sceneHasToolsAndHands(Game& g) {
        bool tools = false;
        // One colour tool is enough. Combs and other tools that are not colours do not count.
        for (auto& tool : g.rt->findObjectsOfType<Tool>()) tools = tools || Tool::isColorType(tool->_colorType);
        // Both are needed: without a hand row there is no first hand at which to measure the
        // paint.
        return tools && !g.rt->findObjectsOfType<FinishHand>().empty();
    }

    // A member missing from the save makes at() throw, so the test fails instead of reading a 0.
    int storedInt(const std::string& member) { return nlohmann::json::parse(game().stored()).at(member).get<int>(); }

    static constexpr int FRAMES_PER_LEVEL = 60 * 90;
    std::vector<ResourceEvent> purchases;   // every coin purchase, in order
};

std::vector<std::string> scenesOf(const std::vector<Played>& played) {
    std::vector<std::string> out;
    for (auto& p : played) out.push_back(p.scene);
    return out;
}

std::vector<std::string> levels(std::initializer_list<int> numbers) {
    std::vector<std::string> out;
    for (int n : numbers) out.push_back("Level " + std::to_string(n));
    return out;
}

TEST_F(CampaignTest, WinsEveryLevelPaintsTheBraidAndKeepsEveryPurchase) {
    const size_t firstRun = SANITIZED_BUILD ? 5 : 25;
    // The first 15 entries follow the shipped order. Then "Level 1" and "Level 2" drop out and 18
    // scenes remain, so index 15 falls on "Level 18", index 18 wraps round to "Level 3" and index
    // 24 ends on "Level 9".
    std::vector<std::string> rotation = levels(
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 3, 4, 5, 6, 7, 8, 9});
    rotation.resize(firstRun);
    launch();
    std::vector<Played> first = play(static_cast<int>(firstRun));
    ASSERT_EQ(first.size(), firstRun) << "every level is won at the first try";
    EXPECT_EQ(scenesOf(first), rotation)
        << "after level 15 the first two scenes leave the rotation until the game closes";
    // The level number keeps counting while scenes repeat: the nineteenth level played is "Level
    // 3" again but carries number 19.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].number, static_cast<int>(i) + 1) << first[i].scene;
    EXPECT_EQ(storedInt("levelIndex"), static_cast<int>(firstRun));

    // Only levelIndex is replaced. The coins and the rest of the record stay, as do the store's
    // purchase keys, which the checks at the end need from both runs.
    prepare = [](Runtime& rt) {
        nlohmann::json record = nlohmann::json::parse(rt.store().getString("BriskenSaves"));
        record["levelIndex"] = 15;
        rt.store().setString("BriskenSaves", record.dump());
        rt.store().save();
    };
    launch();
    std::vector<Played> second = play(2);
    // With all 20 scenes back in the list, index 15 is "Level 16". These are the two scenes the
    // first run jumped over.
    EXPECT_EQ(scenesOf(second), levels({16, 17})) << "a relaunch plays from the whole list again";
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].number, 16);
    EXPECT_EQ(second[1].number, 17);

    std::set<std::string> won;
    for (auto* run : {&first, &second})
        for (const Played& p : *run) {
            won.insert(p.scene);
            if (p.paintsAndCounts) {
                ASSERT_TRUE(p.paintedAtHands.has_value()) << p.scene << " reached its hands";
                EXPECT_GT(*p.paintedAtHands, 0) << p.scene << ": the finish score shows paint";
            }
        }
    if (!SANITIZED_BUILD) {
        // The full first run visits 18 different scenes and the relaunch adds "Level 16" and
        // "Level 17", which makes 20. Five levels could not reach that.
        EXPECT_EQ(won.size(), 20u) << "every shipped level is won at least once";
    }

    EXPECT_GT(storedInt("coins"), 0) << "the balance ends above the fresh start's 0";

    KeyValueStore& store = game().rt->store();
    int lengthBuys = 0, volumeBuys = 0, decorations = 0;
    // Carried from one purchase to the next over both runs, so decoration prices may stay equal or
    // rise but never fall.
    float lastDecorationPrice = 0;
    std::vector<std::string> items;
    for (const ResourceEvent& e : purchases) {
        const std::string& item = e.itemType;
        items.push_back(item);
        const std::string prefix = "Buy decoration ";
        // The spelling has to match the event text exactly, or the purchase ends in the failure
        // branch below.
        if (item == "Level up lenght") {
            ++lengthBuys;
        } else if (item == "Level up volume") {
            ++volumeBuys;
        } else if (item.rfind(prefix, 0) == 0) {
            const std::string kind = item.substr(prefix.size());
            ++decorations;
            EXPECT_GE(e.amount, lastDecorationPrice) << kind << ": the cheapest one it could afford comes first";
            lastDecorationPrice = e.amount;
            // An owned decoration is stored under its own name with that name as the value, and
            // wearing it adds a second key with "Use" in front.
            EXPECT_EQ(store.getString(kind), kind) << "the store keeps what was bought";
            EXPECT_TRUE(store.hasKey("Use" + kind)) << kind << " was worn";
        } else {
            ADD_FAILURE() << "an unexpected purchase: " << item;
        }
    }
    EXPECT_GT(lengthBuys + volumeBuys, 0) << "upgrades were bought";
    EXPECT_GT(decorations, 0) << "decorations were bought";
    // The stored upgrade levels begin at 0 in a fresh data directory, so they must equal the
    // number of purchases counted.
    EXPECT_EQ(store.getInt("lenght"), lengthBuys);
    EXPECT_EQ(store.getInt("volume"), volumeBuys);
    // The loop above goes from events to the store. This one goes back from the store to the
    // events, to catch an item that was granted without being reported.
    for (const char* kind : {"BARRETTE_1", "BARRETTE_2", "ELASTIC_1", "ELASTIC_2", "ELASTIC_3", "ELASTIC_4",
                             "HAIR_RING_1", "HAIR_RING_2", "HAIR_RING_3", "HAIR_RING_4", "STARS", "GEMS"}) {
        if (!store.hasKey(kind)) continue;
        EXPECT_NE(std::find(items.begin(), items.end(), std::string("Buy decoration ") + kind), items.end())
            << kind << " owned without an analytics event";
    }
}

}  // namespace
}  // namespace velmora::test
