#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/SceneLoaderSettings.h"
#include "run/RunFixture.h"
#include "platform/services/Platform.h"
#include "ui/menu/Menu.h"

using namespace velmora;
using namespace velmora::test;
using RoruzaVIRovudarodizor::Core::LevelController;
using RoruzaVIRovudarodizor::Core::SceneLoaderSettings;

namespace {

// A level controller that notes what the store held when play started.
class ProbeLevel : public LevelController {
public:
    int startPlays = 0;
    std::string storedAtStartPlay;
    void StartPlay() override {
        ++startPlays;
        storedAtStartPlay = Runtime::current().store().getString("BriskenSaves");
    }
};

std::string probeScene(const std::string& label) {
    return R"({"objects": [
        {"id": "camera", "name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"id": "level", "name": ")" + label + R"(", "components": [{"type": "ProbeLevel"}]}]})";
}

std::string settingsWith(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) list += (i > 1 ? ", " : "") + std::string("\"Level ") + std::to_string(i) + "\"";
    return R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": [)" + list + "]}}";
}

class RunManagerTest : public RunTest {
protected:
    // Inline levels "Level 1".."Level count", each with a probe controller.
    void useProbeLevels(int count = 2) {
        types = [](TypeRegistry& r) { r.addComponent<ProbeLevel>("ProbeLevel"); };
        content = [count](Assets& a) {
            a.addResourceText("SceneLoader/SceneLoaderSettings", settingsWith(count));
            for (int i = 1; i <= count; ++i) a.addSceneText("Level " + std::to_string(i), probeScene("L" + std::to_string(i)));
        };
    }
    Ref<ProbeLevel> probe() { return game().rt->findObjectOfType<ProbeLevel>(); }
    bool active(const std::string& name) { return game().rt->find(name) != nullptr; }
    std::vector<std::string> levelScenes() {
        return game().rt->assets().loadSettings<SceneLoaderSettings>("SceneLoader/SceneLoaderSettings")->levelScenes;
    }
    void storeLevelIndex(int index) {
        launch(1);
        game().rt->store().setString("BriskenSaves", R"({"levelIndex":)" + std::to_string(index) +
                                                         R"(,"isTutorialNeeded":false,"coins":0})");
        game().rt->store().save();
    }
};

}  // namespace

TEST_F(RunManagerTest, FirstLaunchStoresTheFreshRecordBeforeAnythingElse) {
    useProbeLevels();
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
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "win"), 2);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "lose"), 1);

    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":false,"coins":0})");
    g.step();  // the win routine waits one frame, then advances and asks for the next scene
    EXPECT_EQ(g.stored(), R"({"levelIndex":1,"isTutorialNeeded":false,"coins":0})");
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
    for (int attempt = 1; attempt <= 2; ++attempt) {
        g.manager()->lose();
        EXPECT_EQ(g.analytics().progressionEvents().back().status, ProgressionStatus::Fail);
        EXPECT_EQ(g.analytics().progressionEvents().back().name, "Level 1");
        EXPECT_EQ(g.publisher().events().back().kind, PublisherEventKind::LevelFailed);
        EXPECT_TRUE(active("FailMenu"));
        g.step(119);
        EXPECT_TRUE(active("FailMenu")) << "attempt " << attempt;
        g.step(2);
        EXPECT_EQ(g.scene(), "Level 1");
        EXPECT_FALSE(active("FailMenu")) << "menus close when the level loads again";
        EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");
    }
}

TEST_F(RunManagerTest, CompletingLevelFifteenTakesTheFirstTwoScenesOutUntilRelaunch) {
    struct Case { int scenes; std::string next; std::string afterRelaunch; };
    for (const Case& c : {Case{20, "Level 18", "Level 16"}, Case{15, "Level 5", "Level 1"}}) {
        useProbeLevels(c.scenes);
        storeLevelIndex(14);
        Game& g = launch();
        ASSERT_EQ(g.scene(), "Level 15") << c.scenes;
        g.manager()->win();
        g.step(2);
        EXPECT_EQ(g.scene(), c.next) << c.scenes;
        EXPECT_EQ(levelScenes().size(), static_cast<size_t>(c.scenes - 2));
        EXPECT_EQ(levelScenes().front(), "Level 3");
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
    storeLevelIndex(14);
    Game& g = launch();
    EXPECT_EQ(g.scene(), "C");
    g.manager()->win();
    g.step(2);
    EXPECT_EQ(levelScenes().size(), 3u);
    EXPECT_EQ(g.scene(), "A");
}

TEST_F(RunManagerTest, PaidCoinsFlyToTheIconAndTheLabelChangesLater) {
    useProbeLevels();
    Game& g = launch();
    g.manager()->addCoins(40);
    Text& label = *g.find("CoinsText")->getComponent<Text>();
    EXPECT_EQ(label.text, "40") << "addCoins shows at once";
    GameObject& pickup = g.rt->createObject("Pickup");
    pickup.transform().setPosition({0, 0, 0});  // straight ahead of the camera: the screen centre
    g.manager()->HandleCollectCoins(&pickup.transform(), 5);
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":45})");
    EXPECT_EQ(label.text, "40");
    GameObject& coins = *g.find("Coins");
    ASSERT_EQ(coins.transform().childCount(), 4);
    GameObject& flying = coins.transform().child(3).gameObject();
    EXPECT_TRUE(flying.activeSelf());
    EXPECT_NEAR(flying.transform().position().x, 540, 1e-3);
    EXPECT_NEAR(flying.transform().position().y, 960, 1e-3);
    EXPECT_EQ(flying.transform().localScale(), (Vector3{2, 2, 2}));
    Ref<GameObject> flyingRef(&flying);

    g.step(35);
    EXPECT_EQ(label.text, "40");
    g.step();
    EXPECT_EQ(label.text, "45") << "0.6 s after the payment";
    EXPECT_TRUE(flyingRef);
    g.step(30);
    EXPECT_FALSE(flyingRef) << "the coin is gone on the icon after 1.1 s";

    g.manager()->HandleCollectCoins(&pickup.transform(), 0);
    EXPECT_EQ(coins.transform().childCount(), 4) << "a payment of 0 still flies a coin";
    g.manager()->addCoins(-30);
    EXPECT_EQ(g.manager()->getCoins(), 15);
    EXPECT_EQ(label.text, "15");
    EXPECT_EQ(g.stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":15})");
}

TEST_F(RunManagerTest, PraiseDrawsFromItsListAndTheFinishOverlayAndMenusAnswerTheFinish) {
    useProbeLevels();
    Game& g = launch();
    g.manager()->ShowGoodFeedback();
    g.manager()->ShowMoneyFeedback();  // dropped: one pop-up at a time
    int praise = 0;
    for (auto& e : g.rt->log().entries())
        if (e.text == "BEAUTY" || e.text == "COOL" || e.text == "PERFECT") ++praise;
    EXPECT_EQ(praise, 1);

    g.manager()->turnFinishTutorialOn();
    EXPECT_TRUE(active("FinishTutorial"));
    g.manager()->turnFinishTutorialOff();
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
        a.addSceneText("Bare", R"({"objects": [{"id": "camera", "components": [{"type": "Camera"}]}]})");
    };
    Game& g = launch();
    EXPECT_TRUE(g.rt->find("LevelController"));
    g.tap();
    g.manager()->win();
    g.step(2);
    EXPECT_EQ(g.stored(), R"({"levelIndex":1,"isTutorialNeeded":false,"coins":0})");
}

TEST_F(RunManagerTest, AnalyticsStartsAtOnceExceptOnIPhoneWhereAnyTrackingAnswerStartsIt) {
    useProbeLevels();
    Game& g = launch(1);
    EXPECT_TRUE(g.analytics().isInitialized());

    for (auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                        TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
        prepare = [](Runtime& rt) { rt.service<PlatformService>().setKind(PlatformKind::IPhone); };
        Game& phone = launch(1);
        EXPECT_FALSE(phone.analytics().isInitialized());
        phone.analytics().deliverTrackingAuthorization(answer);
        EXPECT_TRUE(phone.analytics().isInitialized()) << trackingAuthorizationName(answer);
    }
}
