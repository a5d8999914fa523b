/*
 * Runs the game manager through real launches and checks what a level's start, win, loss and
 * payments do to the scene, the HUD, the saved record and the reported events. Most tests swap the
 * shipped levels for tiny inline scenes, set up before launch() because it applies them to each
 * new runtime. The record under BriskenSaves links one launch to the next, so a test can begin at
 * a chosen level by storing a record and launching again. Time is counted in frames of 1/60 s, and
 * the checks often sit one frame either side of a deadline.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/SceneLoaderSettings.h"
#include "platform/services/Platform.h"
#include "run/CoinsUI.h"
#include "run/RunFixture.h"
#include "ui/menu/Menu.h"

using namespace velmora;
using namespace velmora::test;
using RoruzaVIRovudarodizor::Core::LevelController;
using RoruzaVIRovudarodizor::Core::SceneLoaderSettings;

namespace {

// A level controller that notes what the store held when play started.
class ProbeLevel : public LevelController {
public:
    // Counts for one scene's controller: the next level brings a new probe that starts again at 0.
    int startPlays = 0;
    // The saved text copied at the very moment play starts, which lets a test prove that the save
    // came first and not merely in the same frame.
    std::string storedAtStartPlay;
    void StartPlay() override {
        ++startPlays;
        storedAtStartPlay = Runtime::current().store().getString("BriskenSaves");
    }
};

// The label goes into the JSON unescaped, so it must hold no quotes. The camera stands at z −10
// looking along +z, which puts the world origin at the screen centre; the coin tests rely on that.
std::string probeScene(const std::string& label) {
    return R"({"objects": [
        {"id": "camera", "name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"id": "level", "name": ")" +
           label + R"(", "components": [{"type": "ProbeLevel"}]}]})";
}

// Names the scenes "Level 1" up to the count, matching the names under which useProbeLevels adds
// them. For 2 the list is "Level 1", "Level 2".
std::string settingsWith(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) list += (i > 1 ? ", " : "") + std::string("\"Level ") + std::to_string(i) + "\"";
    return R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": [)" + list + "]}}";
}

class RunManagerTest : public RunTest {
protected:
    // Inline levels "Level 1".."Level count", each with a probe controller.
    void useProbeLevels(int count = 2) {
        // Call this before launch(), which runs both functions on each new runtime. The count is
        // captured by value because the functions outlive this call.
        types = [](TypeRegistry& r) { r.addComponent<ProbeLevel>("ProbeLevel"); };
        content = [count](Assets& a) {
            a.addResourceText("SceneLoader/SceneLoaderSettings", settingsWith(count));
            for (int i = 1; i <= count; ++i)
                a.addSceneText("Level " + std::to_string(i), probeScene("L" + std::to_string(i)));
        };
    }
    // Looks in the scene loaded now, so ask again after a level change instead of keeping the
    // result.
    Ref<ProbeLevel> probe() { return game().rt->findObjectOfType<ProbeLevel>(); }
    // A hidden object counts as missing here, so the menu and overlay checks read visibility and
    // not mere existence.
    bool active(const std::string& name) { return game().rt->find(name) != nullptr; }
    // Returns a copy of the list held by the running game's settings, including whatever the
    // manager has removed from it in this launch.
    std::vector<std::string> levelScenes() {
        return game().rt->assets().loadSettings<SceneLoaderSettings>("SceneLoader/SceneLoaderSettings")->levelScenes;
    }
    // The index counts from 0, so 14 means the fifteenth level. The one-frame launch is there to
    // open the store, and the explicit save puts the record on disk before the next launch
    // replaces this runtime. Choose the scenes first, as this launch uses them too.
    void storeLevelIndex(int index) {
        launch(1);
        game().rt->store().setString(
            "BriskenSaves", R"({"levelIndex":)" + std::to_string(index) + R"(,"isTutorialNeeded":false,"coins":0})");
        game().rt->store().save();
    }
};

}  // namespace

TEST_F(RunManagerTest, FirstLaunchStoresTheFreshRecordBeforeAnythingElse) {
    useProbeLevels();
    // One frame is enough for the record to be written but not for the level to load, which
    // separates the two steps.
    Game& g = launch(1);  // the boot scene has just woken up
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");
    EXPECT_EQ(g.scene(), "Boot");
    g.step();
    EXPECT_EQ(g.scene(), "Level 1");
}

TEST_F(RunManagerTest, LevelStartShowsHudAndTapToPlayThenTapClearsTheFlagBeforeStartPlay) {
    useProbeLevels();
    Game& g = launch();
    EXPECT_EQ(g.find("LevelText")->getComponent<Text>()->text, "LEVEL 1");
    EXPECT_EQ(g.find("CoinsText")->getComponent<Text>()->text, "0");
    EXPECT_TRUE(active("TapToPlay"));
    EXPECT_EQ(probe()->startPlays, 0);
    ASSERT_EQ(g.analytics().progressionEvents().size(), 1u);
    EXPECT_EQ(g.analytics().progressionEvents()[0].name, "Level 1");
    EXPECT_EQ(g.analytics().progressionEvents()[0].status, ProgressionStatus::Start);
    ASSERT_EQ(g.publisher().events().size(), 1u);
    EXPECT_EQ(g.publisher().events()[0].level, 1);

    // The tap does two things in order: it saves the record with isTutorialNeeded false, then
    // starts play. The probe's copy of the store would still say true if the order were reversed.
    g.tap();
    EXPECT_EQ(probe()->startPlays, 1);
    EXPECT_EQ(probe()->storedAtStartPlay, R"({"levelIndex":0,"isTutorialNeeded":false,"coins":0})");
    g.step(61);  // the hide takes 1 s of real time
    EXPECT_FALSE(active("TapToPlay"));

    g.manager()->win();
    g.step(3);
    EXPECT_EQ(g.scene(), "Level 2");
    EXPECT_FALSE(active("TapToPlay"));
    EXPECT_TRUE(active("EmptyTutorial")) << "later level starts show the empty overlay";
    // No tap is given in this level. About half a second is enough for the overlay to start play,
    // and the 1 is counted by Level 2's own probe.
    g.step(31);
    EXPECT_EQ(probe()->startPlays, 1) << "the empty overlay starts play by its own timer";
}

TEST_F(RunManagerTest, WinReportsAdvancesAndLoadsTheNextSceneAFrameLater) {
    useProbeLevels();
    Game& g = launch();
    g.tap();
    g.manager()->win();
    EXPECT_TRUE(g.rt->log().contains("win"));
    ASSERT_EQ(g.analytics().progressionEvents().size(), 2u);
    EXPECT_EQ(g.analytics().progressionEvents()[1].status, ProgressionStatus::Complete);
    EXPECT_EQ(g.analytics().progressionEvents()[1].name, "Level 1");
    EXPECT_EQ(g.publisher().events().back().kind, PublisherEventKind::LevelCompleted);
    EXPECT_EQ(g.publisher().events().back().level, 1);

    g.manager()->win();  // a second result of the same level only logs
    g.manager()->lose();
    EXPECT_EQ(g.analytics().progressionEvents().size(), 2u);
    // Log lines count calls, while the progression events count results. The repeated win and the
    // late lose show up in the log and leave the events at two.
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "win"), 2);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "lose"), 1);

    // Nothing is advanced inside win() itself: the stored index is still 0 until the routine's
    // next frame.
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":false,"coins":0})");
    g.step();  // the win routine waits one frame, then advances and asks for the next scene
    EXPECT_EQ(g.stored(), R"({"levelIndex":1,"isTutorialNeeded":false,"coins":0})");
    // The index moves one frame ahead of the scene, since a requested scene replaces the old one
    // on the following step.
    EXPECT_EQ(g.scene(), "Level 1");
    g.step();
    EXPECT_EQ(g.scene(), "Level 2");
    EXPECT_EQ(g.find("LevelText")->getComponent<Text>()->text, "LEVEL 2");
    EXPECT_EQ(g.analytics().progressionEvents().back().name, "Level 2");
    EXPECT_FALSE(active("WinMenu")) << "the manager shows no win menu";
}

TEST_F(RunManagerTest, LossReportsShowsTheFailMenuAndReloadsTheSameLevelAfterTwoSeconds) {
    useProbeLevels();
    Game& g = launch();
    // The second attempt shows that a reload makes the level ready to report again. Without that,
    // the second lose would just log and no fail menu would appear.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        g.manager()->lose();
        EXPECT_EQ(g.analytics().progressionEvents().back().status, ProgressionStatus::Fail);
        EXPECT_EQ(g.analytics().progressionEvents().back().name, "Level 1");
        EXPECT_EQ(g.publisher().events().back().kind, PublisherEventKind::LevelFailed);
        EXPECT_TRUE(active("FailMenu"));
        // 119 frames are one short of two seconds, so the menu must still be up. Two more pass the
        // deadline and let the scene load.
        g.step(119);
        EXPECT_TRUE(active("FailMenu")) << "attempt " << attempt;
        g.step(2);
        EXPECT_EQ(g.scene(), "Level 1");
        EXPECT_FALSE(active("FailMenu")) << "menus close when the level loads again";
        // A loss keeps the index at 0, and the tutorial flag is still true because neither attempt
        // was tapped.
        EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");
    }
}

TEST_F(RunManagerTest, CompletingLevelFifteenTakesTheFirstTwoScenesOutUntilRelaunch) {
    struct Case {
        int scenes;
        std::string next;
        std::string afterRelaunch;
    };
    // The win moves the index from 14 to 15. With 20 scenes, dropping the first two makes entry 15
    // "Level 18"; with 15 scenes, 13 remain and 15 wraps to entry 2, "Level 5". A relaunch has the
    // full list again, so the same index gives "Level 16", or wraps to entry 0, "Level 1".
    for (const Case& c : {Case{20, "Level 18", "Level 16"}, Case{15, "Level 5", "Level 1"}}) {
        useProbeLevels(c.scenes);
        // Also sets the index back to 14 for the second case, as the data directory still holds
        // the first case's progress.
        storeLevelIndex(14);
        Game& g = launch();
        ASSERT_EQ(g.scene(), "Level 15") << c.scenes;
        g.manager()->win();
        g.step(2);
        EXPECT_EQ(g.scene(), c.next) << c.scenes;
        EXPECT_EQ(levelScenes().size(), static_cast<size_t>(c.scenes - 2));
        EXPECT_EQ(levelScenes().front(), "Level 3");
        // The removal lives in the loaded settings and not in the save, so a new runtime reads the
        // whole list again.
        launch();
        EXPECT_EQ(g.scene(), c.afterRelaunch) << c.scenes;
        EXPECT_EQ(levelScenes().size(), static_cast<size_t>(c.scenes));
    }
}

TEST_F(RunManagerTest, CompletingLevelFifteenWithoutThoseNamesRemovesNothing) {
    types = [](TypeRegistry& r) { r.addComponent<ProbeLevel>("ProbeLevel"); };
    content = [](Assets& a) {
        a.addResourceText("SceneLoader/SceneLoaderSettings",
                          R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": ["A", "B", "C"]}})");
        for (auto* n : {"A", "B", "C"}) a.addSceneText(n, probeScene(n));
    };
    // An index past the end wraps round the list: 14 over three names leaves 2, "C", and after the
    // win 15 leaves 0, "A".
    storeLevelIndex(14);
    Game& g = launch();
    EXPECT_EQ(g.scene(), "C");
    g.manager()->win();
    g.step(2);
    EXPECT_EQ(levelScenes().size(), 3u);
    EXPECT_EQ(g.scene(), "A");
}

TEST_F(RunManagerTest, CompletingLevelFifteenWithoutTheSettingsReferenceWarnsAndKeepsTheList) {
    useProbeLevels(15);
    // Copies the function first, so the new one can call it. Calling `content` from inside its own
    // replacement would never end.
    auto probeLevels = content;
    content = [probeLevels](Assets& a) {
        probeLevels(a);
        // Starts from the shipped boot scene and takes out one field, so the manager differs from
        // the real one in nothing but the missing reference. Adding the text under the name Boot
        // puts it in place of the file.
        std::ifstream in(std::string(VELMORA_ASSETS_DIR) + "/Scenes/Boot.json");
        Json boot = Json::parse(in);
        for (Json& object : boot["objects"])
            if (object.contains("components"))
                for (Json& component : object["components"])
                    if (component["type"] == "VelmoraGameManager") component["fields"].erase("_loadSettings");
        a.addSceneText("Boot", boot.dump());
    };
    storeLevelIndex(14);
    Game& g = launch();
    g.manager()->win();
    g.step(2);
    EXPECT_EQ(g.rt->log().count(LogLevel::Warning, "_loadSettings is not set"), 1);
    EXPECT_EQ(levelScenes().size(), 15u);
    // With nothing removed, index 15 wraps round the full fifteen names to the first.
    EXPECT_EQ(g.scene(), "Level 1");
}

TEST_F(RunManagerTest, PaidCoinsFlyToTheIconAndTheLabelChangesLater) {
    useProbeLevels();
    Game& g = launch();
    g.manager()->addCoins(40);
    Text& label = *g.find("CoinsText")->getComponent<Text>();
    EXPECT_EQ(label.text, "40") << "addCoins shows at once";
    GameObject& pickup = g.rt->createObject("Pickup");
    pickup.transform().setPosition({0, 0, 0});  // straight ahead of the camera: the screen centre
    // The balance is paid and saved at once, 40 + 5 = 45, while the label waits for the coin. The
    // two are meant to disagree for 0.6 s.
    g.manager()->HandleCollectCoins(&pickup.transform(), 5);
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":45})");
    EXPECT_EQ(label.text, "40");
    GameObject& coins = *g.find("Coins");
    // The icon's parent has three children of its own, so the coin just launched is the fourth, at
    // index 3.
    ASSERT_EQ(coins.transform().childCount(), 4);
    GameObject& flying = coins.transform().child(3).gameObject();
    EXPECT_TRUE(flying.activeSelf());
    EXPECT_NEAR(flying.transform().position().x, 540, 1e-3);
    EXPECT_NEAR(flying.transform().position().y, 960, 1e-3);
    EXPECT_EQ(flying.transform().localScale(), (Vector3{2, 2, 2}));
    // Watches the coin's life: the reference turns false once the object is destroyed. After that,
    // `flying` must not be touched.
    Ref<GameObject> flyingRef(&flying);

    // 35 frames are 0.583 s and the next one makes 0.6 s, so the label has to change on exactly
    // the 36th.
    g.step(35);
    EXPECT_EQ(label.text, "40");
    g.step();
    EXPECT_EQ(label.text, "45") << "0.6 s after the payment";
    EXPECT_TRUE(flyingRef);
    // Brings the total to 65 frames, 1.083 s. The coin is already within one unit of the icon, and
    // frame 66, 1.1 s, removes it.
    g.step(29);
    ASSERT_TRUE(flyingRef) << "still in flight just before 1.1 s";
    const Vector3 icon = g.find("CoinIcon")->transform().position();
    EXPECT_NEAR(flying.transform().position().x, icon.x, 1.0);
    EXPECT_NEAR(flying.transform().position().y, icon.y, 1.0);
    EXPECT_EQ(flying.transform().localScale(), (Vector3{2, 2, 2})) << "the doubled scale lasts the whole flight";
    g.step();
    EXPECT_FALSE(flyingRef) << "the coin is gone on the icon after 1.1 s";

    g.manager()->HandleCollectCoins(&pickup.transform(), 0);
    EXPECT_EQ(coins.transform().childCount(), 4) << "a payment of 0 still flies a coin";
    // A negative amount spends coins: 45 + 0 − 30 = 15. As with a gain, the label and the save
    // follow at once.
    g.manager()->addCoins(-30);
    EXPECT_EQ(g.manager()->getCoins(), 15);
    EXPECT_EQ(label.text, "15");
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":15})");
}

// Many payments in one frame, as from pickups crowded on one spot: each is paid, saved and shown
// on the label, but a coin that would fly exactly under the last one is not drawn, and no more
// than the cap fly at once.
TEST_F(RunManagerTest, CrowdedPaymentsAllCountAndCoinsHiddenUnderAnotherDoNotFly) {
    useProbeLevels();
    Game& g = launch();
    auto counter = g.rt->findObjectOfType<CoinsUI>();
    ASSERT_TRUE(counter);
    Text& label = *counter->coinsNumberText;
    GameObject& here = g.rt->createObject("Here");
    GameObject& there = g.rt->createObject("There");
    there.transform().setPosition({1, 0, 0});
    // Three payments from one point in one frame launch a single coin, and the one from the other
    // spot makes two. All four are paid: 4 × 5 = 20.
    for (int i = 0; i < 3; ++i) g.manager()->HandleCollectCoins(&here.transform(), 5);
    g.manager()->HandleCollectCoins(&there.transform(), 5);
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":20})");
    EXPECT_EQ(counter->coinsInFlight(), 2) << "one coin from each spot";
    g.step();
    // One frame on, the earlier coin has left the spot, so a new one there is not hidden and does
    // fly.
    g.manager()->HandleCollectCoins(&here.transform(), 5);
    EXPECT_EQ(counter->coinsInFlight(), 3) << "a later frame's coin from the same spot is seen";
    // Now 36 frames after the first payments and 35 after the later one, whose own update is due
    // on the next step.
    g.step(35);
    EXPECT_EQ(label.text, "20") << "the first frame's payments show the balance the last of them made";
    g.step();
    EXPECT_EQ(label.text, "25");
    // The last coin set off one frame late, so it lands on frame 67, which this step reaches
    // exactly.
    g.step(30);
    EXPECT_EQ(counter->coinsInFlight(), 0);

    // Coins from spots apart each fly, however many.
    constexpr int SPOTS = 70;
    std::vector<Ref<GameObject>> spots;
    for (int i = 0; i < SPOTS; ++i) {
        spots.emplace_back(&g.rt->createObject("Spot"));
        // Steps of 0.1 along x give each coin its own place on screen, so none is left out for
        // lying under the previous one.
        spots.back()->transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
        g.manager()->HandleCollectCoins(&spots.back()->transform(), 1);
    }
    EXPECT_EQ(counter->coinsInFlight(), SPOTS);
    EXPECT_EQ(g.manager()->getCoins(), 25 + SPOTS);
    // 70 frames outlast both the label delay of 36 and the flight of 66.
    g.step(70);
    EXPECT_EQ(label.text, std::to_string(25 + SPOTS));
    EXPECT_EQ(counter->coinsInFlight(), 0);
}

// A crowd taken in one frame from spots apart: every coin is paid and counted, but the frame
// launches no more coins than the cap, and the next frame launches again.
TEST_F(RunManagerTest, AFrameLaunchesAtMostTheCapOfCoinsAndCountsThemAll) {
    useProbeLevels();
    Game& g = launch();
    auto counter = g.rt->findObjectOfType<CoinsUI>();
    ASSERT_TRUE(counter);
    // Built on the constant, so the test still overshoots by 72 if the cap is changed. Those 72
    // payments fly no coin but must still reach the balance.
    constexpr int CROWD = CoinsUI::MAX_COINS_LAUNCHED_PER_FRAME + 72;
    std::vector<Ref<GameObject>> spots;
    for (int i = 0; i < CROWD; ++i) {
        spots.emplace_back(&g.rt->createObject("Spot"));
        spots.back()->transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
        // Each payment is worth 2, so the balance of 2 × CROWD cannot be mistaken for a count of
        // payments or of coins.
        g.manager()->HandleCollectCoins(&spots.back()->transform(), 2);
    }
    EXPECT_EQ(counter->coinsInFlight(), CoinsUI::MAX_COINS_LAUNCHED_PER_FRAME);
    EXPECT_EQ(g.manager()->getCoins(), 2 * CROWD);
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":)" + std::to_string(2 * CROWD) + "}");
    g.step();
    g.manager()->HandleCollectCoins(&spots.back()->transform(), 1);
    EXPECT_EQ(counter->coinsInFlight(), CoinsUI::MAX_COINS_LAUNCHED_PER_FRAME + 1) << "a new frame, a new coin";
    g.step(70);
    // The label ends on the full balance, including the payments that flew no coin and the single
    // one made a frame later.
    EXPECT_EQ(counter->coinsNumberText->text, std::to_string(2 * CROWD + 1));
    EXPECT_EQ(counter->coinsInFlight(), 0);
}

// The HUD lasts the whole session: once a coin has landed, nothing of it may stay behind there,
// or every payment of a long session keeps a little memory for good.
TEST_F(RunManagerTest, TheHudKeepsNothingOfCoinsThatHaveLanded) {
    useProbeLevels();
    Game& g = launch();
    auto counter = g.rt->findObjectOfType<CoinsUI>();
    ASSERT_TRUE(counter);
    GameObject& coins = *g.find("Coins");
    // Taken before any payment, as the number the coin parent has to return to after each round.
    const int fixedChildren = coins.transform().childCount();
    constexpr int SPOTS = 100;
    // Created once and used for all three rounds, so that nothing but the coins comes and goes
    // between the counts.
    std::vector<Ref<GameObject>> spots;
    for (int i = 0; i < SPOTS; ++i) {
        spots.emplace_back(&g.rt->createObject("Spot"));
        spots.back()->transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
    }
    Ref<GameObject> firstCoin;
    for (int round = 0; round < 3; ++round) {
        for (auto& spot : spots) g.manager()->HandleCollectCoins(&spot->transform(), 1);
        // All 100 coins have to fly for the round to mean anything, so the cap per frame must not
        // fall below that number.
        ASSERT_EQ(coins.transform().childCount(), fixedChildren + SPOTS);
        // New coins are added after the fixed children, so this index is the first coin of the
        // first round.
        if (round == 0) firstCoin = &coins.transform().child(fixedChildren).gameObject();
        g.step(70);
        EXPECT_EQ(coins.transform().childCount(), fixedChildren) << "every coin of round " << round << " landed";
    }
    EXPECT_FALSE(firstCoin);
    // A destroyed object's control block lives on while anything refers to it. A count of 1 shows
    // that no list or finished animation in the HUD still holds the coin, which the child count
    // could not reveal.
    EXPECT_EQ(firstCoin.controlBlock()->refs, 1u) << "only this test still refers to the first coin";
    EXPECT_EQ(counter->coinsInFlight(), 0);
}

TEST_F(RunManagerTest, LevelStartFillsTheHudFromTheSavedRecordWithoutAFlyingCoin) {
    useProbeLevels(10);
    // A short launch opens the store, so the record can be planted for the launch that follows.
    launch(1);
    game().rt->store().setString("BriskenSaves", R"({"levelIndex":9,"isTutorialNeeded":false,"coins":250})");
    game().rt->store().save();
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 10");
    EXPECT_EQ(g.find("LevelText")->getComponent<Text>()->text, "LEVEL 10");
    EXPECT_EQ(g.find("CoinsText")->getComponent<Text>()->text, "250");
    // The saved balance appears directly, as with addCoins and unlike a payment: the coin parent
    // has just its own three children.
    EXPECT_EQ(g.find("Coins")->transform().childCount(), 3) << "no coin flies at a level start";
}

// Each payment brings its own coin and its own delayed label update, in the order paid; an
// immediate update in between is overwritten by the pending one.
TEST_F(RunManagerTest, PaymentsInQuickSuccessionUpdateTheLabelInPaymentOrder) {
    useProbeLevels();
    Game& g = launch();
    g.manager()->addCoins(40);
    Text& label = *g.find("CoinsText")->getComponent<Text>();
    GameObject& pickup = g.rt->createObject("Pickup");

    g.manager()->HandleCollectCoins(&pickup.transform(), 5);  // balance 45, label at 0.6 s
    g.step(12);
    g.manager()->HandleCollectCoins(&pickup.transform(), 5);  // balance 50, label at 0.8 s
    EXPECT_EQ(g.find("Coins")->transform().childCount(), 5) << "two coins in flight";
    // Brings the balance to 60 while updates to 45 and 50 are still on their way.
    g.manager()->addCoins(10);
    EXPECT_EQ(label.text, "60") << "an immediate update shows at once";

    struct Expect {
        int frame;
        std::string text;
    };
    int frame = 12;
    // Frames count from the first payment. Its update lands on 36 and the second, paid on frame
    // 12, on 48. Each writes the balance of its own payment, so the label goes 60, 45, 50 and
    // stays at 50 while the save says 60.
    for (const Expect& e : {Expect{35, "60"}, Expect{36, "45"}, Expect{47, "45"}, Expect{48, "50"}, Expect{80, "50"}}) {
        g.step(e.frame - frame);
        frame = e.frame;
        EXPECT_EQ(label.text, e.text) << "frame " << e.frame;
    }
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":60})");
}

// Nothing to fly from: the payment is kept, a warning names what is missing, no coin appears and
// the label still changes on time.
TEST_F(RunManagerTest, PaymentWithoutCameraOrPayingObjectWarnsAndStillUpdatesTheLabel) {
    struct Case {
        const char* what;
        bool camera;
        bool payer;
    };
    for (const Case& c : {Case{"no camera", false, true}, Case{"no paying object", true, false}}) {
        // Holds `c` by reference, so it is good for launches within this round of the loop and
        // must be replaced before any later one.
        content = [&c](Assets& a) {
            a.addResourceText("SceneLoader/SceneLoaderSettings",
                              R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": ["Bare"]}})");
            a.addSceneText("Bare", c.camera ? R"({"objects": [{"id": "camera", "components": [{"type": "Camera"}]}]})"
                                            : R"({"objects": [{"id": "ground"}]})");
        };
        Game& g = launch();
        ASSERT_EQ(g.scene(), "Bare") << c.what;
        const int warningsBefore = g.rt->log().count(LogLevel::Warning, "the coin does not fly");
        const int before = g.manager()->getCoins();  // the data directory outlives each launch
        // Stays empty in the second case and stands for a payer that is not there.
        Ref<Transform> payer;
        if (c.payer) payer = &g.rt->createObject("Pickup").transform();
        g.manager()->HandleCollectCoins(payer, 7);
        EXPECT_EQ(g.rt->log().count(LogLevel::Warning, "the coin does not fly"), warningsBefore + 1) << c.what;
        EXPECT_EQ(g.find("Coins")->transform().childCount(), 3) << c.what;
        EXPECT_EQ(g.manager()->getCoins(), before + 7) << c.what;
        Text& label = *g.find("CoinsText")->getComponent<Text>();
        // The label keeps the usual timing without a coin: unchanged after 35 frames, updated on
        // the 36th.
        g.step(35);
        EXPECT_EQ(label.text, std::to_string(before)) << c.what;
        g.step();
        EXPECT_EQ(label.text, std::to_string(before + 7)) << c.what;
    }
}

TEST_F(RunManagerTest, PraiseDrawsFromItsListAndTheFinishOverlayAndMenusAnswerTheFinish) {
    useProbeLevels();
    Game& g = launch();
    g.manager()->ShowGoodFeedback();
    g.manager()->ShowMoneyFeedback();  // dropped: one pop-up at a time
    int praise = 0;
    // The word is drawn at random, so any of the three counts. The total of 1 also shows that a
    // single call does not log two words.
    for (auto& e : g.rt->log().entries())
        if (e.text == "BEAUTY" || e.text == "COOL" || e.text == "PERFECT") ++praise;
    EXPECT_EQ(praise, 1);

    g.manager()->turnFinishTutorialOn();
    EXPECT_TRUE(active("FinishTutorial"));
    g.manager()->turnFinishTutorialOff();
    // The overlay takes about a second to hide, unlike the menus below, which are checked right
    // after the call with no step between.
    g.step(61);
    EXPECT_FALSE(active("FinishTutorial"));

    g.manager()->showCurtaine();
    g.manager()->showWinUI();
    EXPECT_TRUE(active("LoadingMenu"));
    EXPECT_TRUE(active("WinMenu"));
    g.manager()->closeCurtaine();
    g.manager()->hideWinUI();
    EXPECT_FALSE(active("LoadingMenu"));
    EXPECT_FALSE(active("WinMenu"));
    ASSERT_TRUE(g.manager()->getLevelPanel());
    EXPECT_EQ(g.manager()->getLevelPanel()->name(), "LevelPanel");
}

TEST_F(RunManagerTest, LevelSceneWithoutControllerGetsOne) {
    content = [](Assets& a) {
        a.addResourceText("SceneLoader/SceneLoaderSettings",
                          R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": ["Bare"]}})");
        // A scene with a camera and nothing else: no controller of its own and no probe type
        // registered.
        a.addSceneText("Bare", R"({"objects": [{"id": "camera", "components": [{"type": "Camera"}]}]})");
    };
    Game& g = launch();
    EXPECT_TRUE(g.rt->find("LevelController"));
    // The controller supplied by the manager has to carry a full round, so the tap clears the
    // tutorial flag and the win advances the index to 1.
    g.tap();
    g.manager()->win();
    g.step(2);
    EXPECT_EQ(g.stored(), R"({"levelIndex":1,"isTutorialNeeded":false,"coins":0})");
}

TEST_F(RunManagerTest, AnalyticsStartsAtOnceExceptOnIPhoneWhereAnyTrackingAnswerStartsIt) {
    useProbeLevels();
    Game& g = launch(1);
    EXPECT_TRUE(g.analytics().isInitialized());

    // The answer may come while the boot scene is still up or long after the first level loaded.
    prepare = [](Runtime& rt) { rt.service<PlatformService>().setKind(PlatformKind::IPhone); };
    // After one frame the boot scene is still up; after three the level has loaded. The platform
    // is set through `prepare` because analytics would otherwise start during boot.
    for (int framesBeforeAnswer : {1, 3}) {
        for (auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                            TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
            // A fresh launch for each answer, since analytics once started stays started and would
            // hide an answer that fails to start it.
            Game& phone = launch(framesBeforeAnswer);
            EXPECT_FALSE(phone.analytics().isInitialized());
            phone.analytics().deliverTrackingAuthorization(answer);
            EXPECT_TRUE(phone.analytics().isInitialized()) << trackingAuthorizationName(answer) << " after "
                                                           << framesBeforeAnswer << " frames in " << phone.scene();
        }
    }
}
