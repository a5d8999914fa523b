#include <gtest/gtest.h>

#include "finish/FinishFixture.h"
#include "platform/input/Input.h"
#include "player/PlayerController.h"
#include "player/PlayerMovement.h"
#include "shop/HairModificationController.h"
#include "shop/HairModificationSettings.h"

using namespace velmora;
using namespace velmora::test;
using velmora::Scripts::HairModificationController;
using velmora::Scripts::HairModificationSettings;

namespace {

constexpr const char* SETTINGS_PATH = "Test/HairModificationSettings";

// Three length steps (cost list one longer) and two volume steps (cost list no longer).
constexpr const char* SETTINGS = R"({"type": "HairModificationSettings", "fields": {
    "_lenghtCost": [50, 80, 120, 999], "_volumeCost": [40, 60],
    "_lenghtValue": [10, 15, 20], "_volumeValue": [5, 10]}})";

// The character with its braid, the joystick, and the upgrade screen with its two buy buttons
// (at the screen's lower left and right) and the play button in the middle.
SceneJson upgradeLevel() {
    SceneJson s;
    s.camera();
    s.object("player", "Player")
        .component("PlayerMovement")
        .component("PlayerController", {{"_hairToScale", "hair"}, {"_playerMovement", "player"}});
    s.object("hair", "Hair", "player");
    s.object("sticks", "JoystickCanvas").component("Canvas");
    s.object("joystick", "Joystick", "sticks", {540, 300, 0})
        .component("RectTransform", {{"size", {1080, 600}}})
        .component("Joystick");
    s.object("upgrades", "UpgradeScreen")
        .component("Canvas", {{"sortingOrder", 5}})
        .component("HairModificationController", {{"_settings", SETTINGS_PATH},
                                                  {"_levelLenght", "lenghtLevel"},
                                                  {"_levelVolume", "volumeLevel"},
                                                  {"_costLenght", "lenghtCost"},
                                                  {"_costVolume", "volumeCost"},
                                                  {"_lenghtButton", "lenghtButton"},
                                                  {"_volumeButton", "volumeButton"}});
    struct Control {
        const char* id;
        const char* name;
        Vector3 at;
        const char* action;
    };
    for (const Control& c : {Control{"lenghtButton", "LenghtButton", {270, 500, 0}, "LEVEL_UP_LENGHT"},
                             Control{"volumeButton", "VolumeButton", {810, 500, 0}, "LEVEL_UP_VOLUME"},
                             Control{"playButton", "PlayButton", {540, 1000, 0}, "START_PLAY"}})
        s.object(c.id, c.name, "upgrades", c.at)
            .component("RectTransform", {{"size", {300, 200}}})
            .component("Image")
            .component("Button")
            .component("UpgradeControl", {{"_controller", "upgrades"}, {"_action", c.action}});
    for (const char* label : {"lenghtLevel", "volumeLevel", "lenghtCost", "volumeCost"})
        s.object(label, label, "upgrades").component("RectTransform").component("Text");
    return s;
}

class UpgradeScreenTest : public FinishShopTest {
protected:
    // A launch with `saved` keys in the store before the game starts; with `played` the
    // first-play tutorial has been dismissed already.
    Game& launchUpgrades(std::map<std::string, int> saved = {}, bool played = true, int coinBalance = 0,
                         std::string tables = SETTINGS, std::function<void(KeyValueStore&)> alsoStored = {}) {
        prepare = [saved, played, coinBalance, alsoStored](Runtime& rt) {
            // Launches share one store; each starts from its own levels.
            for (const char* key : {"lenght", "volume"}) rt.store().deleteKey(key);
            for (auto& [key, value] : saved) rt.store().setInt(key, value);
            if (played)
                rt.store().setString("BriskenSaves", R"({"levelIndex":0,"isTutorialNeeded":false,"coins":)" +
                                                         std::to_string(coinBalance) + "}");
            rt.store().save();
            if (alsoStored) alsoStored(rt.store());
        };
        return launchLevel(upgradeLevel(), [tables](Assets& a) { a.addResourceText(SETTINGS_PATH, tables); });
    }
    Ref<HairModificationController> upgrades() { return component<HairModificationController>("UpgradeScreen"); }
    Ref<HairModificationSettings> settings() {
        return game().rt->assets().loadSettings<HairModificationSettings>(SETTINGS_PATH);
    }
    std::string text(const std::string& name) { return game().find(name)->getComponent<Text>()->text; }
    std::vector<std::string> labels() {
        return {text("lenghtLevel"), text("lenghtCost"), text("volumeLevel"), text("volumeCost")};
    }
    int lengthAdds(const std::string& amount) { return game().rt->log().count(LogLevel::Info, "length add " + amount); }
    int widthAdds(const std::string& amount) { return game().rt->log().count(LogLevel::Info, "width add " + amount); }
    void tapAt(Vector2 at) {
        game().rt->service<InputService>().pointerDown(at);
        game().step();
        game().rt->service<InputService>().pointerUp(at);
        game().step();
    }
    Ref<PlayerController> player() { return component<PlayerController>("Player"); }
};

}  // namespace

// First launch: level 0 labels with the first prices, no re-application, buy buttons hidden
// while the first-play tutorial is needed, the joystick hidden from 0.1 s until play.
TEST_F(UpgradeScreenTest, FirstLaunchHidesBuyButtonsAndJoystickUntilPlay) {
    Game& g = launchUpgrades({}, false);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Level 0", "50", "Level 0", "40"}));
    EXPECT_FALSE(active("LenghtButton"));
    EXPECT_FALSE(active("VolumeButton"));
    EXPECT_TRUE(active("PlayButton"));
    // The screen started in the launch's last frame; 0.1 s is six frames later.
    g.step(5);
    EXPECT_TRUE(active("Joystick"));
    g.step();
    EXPECT_FALSE(active("Joystick")) << "hidden 0.1 s after the screen started";
    g.step(60);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "length add"), 0);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "width add"), 0);

    upgrades()->startPlay();
    EXPECT_TRUE(active("Joystick"));
    EXPECT_FALSE(active("UpgradeScreen"));
    EXPECT_TRUE(g.find("Player")->getComponent<PlayerMovement>()->canMove()) << "the run started";
}

// Saved levels come back 0.5 s after the level starts, once each, as the sum of their values.
TEST_F(UpgradeScreenTest, SavedLevelsAreReappliedOnceAfterHalfASecond) {
    Game& g = launchUpgrades({{"lenght", 3}, {"volume", 1}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Level 3", "999", "Level 1", "60"}));
    EXPECT_EQ(settings()->getLevel(ModificationType::LENGT), 3);
    // The screen started in the launch's last frame: 0.5 s is 30 frames later.
    g.step(29);
    EXPECT_EQ(lengthAdds("45"), 0);
    g.step();
    EXPECT_EQ(lengthAdds("45"), 1) << "10 + 15 + 20";
    EXPECT_EQ(widthAdds("5"), 1);
    g.step(120);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "length add"), 1);
    EXPECT_NEAR(player()->persentLength(), 45, 1e-3);
}

// A saved 0 or a missing key leaves the level the settings already hold (from earlier scenes).
TEST_F(UpgradeScreenTest, SavedZeroLeavesTheSettingsLevel) {
    launchUpgrades({{"lenght", 0}});
    settings()->setLevel(ModificationType::LENGT, 2);
    settings()->setLevel(ModificationType::VOLUME, 1);
    Game& g = game();
    g.manager()->win();
    g.step(3);
    ASSERT_EQ(g.scene(), "Level 2");
    g.rt->loadScene("Level 1");
    g.step();
    EXPECT_EQ(labels(), (std::vector<std::string>{"Level 2", "120", "Level 1", "60"}));
    g.step(40);
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "length add"), 0);
}

// Coins equal to the price buy one level (event, balance, braid, labels, store); one coin less
// does nothing and sends nothing; at the last level a press does nothing.
TEST_F(UpgradeScreenTest, BuyingLevels) {
    struct Case {
        const char* button;
        const char* key;
        const char* itemType;
        int price;
        const char* added;
        std::vector<std::string> labelsAfter;
    };
    for (const Case& c :
         {Case{"LenghtButton", "lenght", "Level up lenght", 50, "length add 10", {"Level 1", "80", "Level 0", "40"}},
          Case{"VolumeButton", "volume", "Level up volume", 40, "width add 5", {"Level 0", "50", "Level 1", "60"}}}) {
        SCOPED_TRACE(c.key);
        Game& g = launchUpgrades({}, true, c.price - 1);
        const Vector3 at = g.find(c.button)->transform().position();
        tapAt({at.x, at.y});
        EXPECT_TRUE(purchases().empty());
        EXPECT_EQ(coins(), c.price - 1);
        EXPECT_FALSE(g.rt->store().hasKey(c.key));

        giveCoins(c.price);
        tapAt({at.x, at.y});
        ASSERT_EQ(purchases().size(), 1u);
        const ResourceEvent& e = purchases()[0];
        EXPECT_EQ(e.flow, ResourceFlow::Sink);
        EXPECT_EQ(e.currency, "Cristal");
        EXPECT_EQ(e.amount, c.price);
        EXPECT_EQ(e.itemType, c.itemType);
        EXPECT_EQ(e.itemId, "Buy");
        EXPECT_EQ(coins(), 0);
        EXPECT_EQ(g.rt->log().count(LogLevel::Info, c.added), 1) << "applied to the braid at once";
        EXPECT_EQ(labels(), c.labelsAfter);
        EXPECT_EQ(storeFile()->getInt(c.key), 1) << "stored and saved";
    }
}

TEST_F(UpgradeScreenTest, LastLevelBuysNothingAndItsPriceReadsMaxWithoutAnEntry) {
    Game& g = launchUpgrades({{"lenght", 3}, {"volume", 2}}, true, 5000);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Level 3", "999", "Level 2", "MAX"}));
    upgrades()->levelUpLenght();
    upgrades()->levelUpVolume();
    EXPECT_TRUE(purchases().empty());
    EXPECT_EQ(coins(), 5000);
    EXPECT_EQ(g.rt->store().getInt("lenght"), 3);
}

// A saved level above the table (shortened since) is clamped with a warning naming the key.
TEST_F(UpgradeScreenTest, SavedLevelAboveTheTableIsClampedWithAWarning) {
    Game& g = launchUpgrades({{"volume", 7}}, true, 5000);
    EXPECT_EQ(g.rt->log().count(LogLevel::Warning, "\"volume\" is 7"), 1);
    EXPECT_EQ(g.rt->log().count(LogLevel::Warning, "\"lenght\""), 0);
    EXPECT_EQ(settings()->getLevel(ModificationType::VOLUME), 2);
    EXPECT_EQ(labels()[2], "Level 2");
    g.step(30);
    EXPECT_EQ(widthAdds("15"), 1) << "every step of the table: 5 + 10";
    upgrades()->levelUpVolume();
    EXPECT_TRUE(purchases().empty());
    EXPECT_EQ(g.rt->store().getInt("volume"), 7) << "the stored value is left as it was";
}

// A saved level that is no level (text, a number beyond an int, a negative one) is kept as it
// was under a key of its own with a warning, and the upgrade starts from 0.
TEST_F(UpgradeScreenTest, SavedLevelThatIsNoLevelIsKeptAsideWithAWarning) {
    int launches = 0;
    for (const char* stored : {"'abc'", "9999999999999", "-3"}) {
        SCOPED_TRACE(stored);
        ++launches;
        Game& g = launchUpgrades({}, true, 0, SETTINGS, [stored](KeyValueStore& s) {
            RawDatabase(s.file()).exec(std::string("REPLACE INTO entries VALUES('lenght', ") + stored + ")");
        });
        EXPECT_EQ(g.rt->log().count(LogLevel::Warning, "\"lenght\" is no level"), 1);
        EXPECT_EQ(labels()[0], "Level 0");
        int backups = 0;
        for (const auto& [key, value] : storeFile()->contents())
            if (key.starts_with("lenght.unreadable-")) ++backups;
        EXPECT_EQ(backups, launches) << "one more kept with each launch (they share a store)";
    }
}

// Tables the game cannot use as they stand are reported and play goes on: a level outside its
// table is held to it, and a step without a price is not sold.
TEST_F(UpgradeScreenTest, UnusableTablesAreReportedAndPlayGoesOn) {
    Game& g = launchUpgrades({}, true, 5000, R"({"type": "HairModificationSettings", "fields": {
        "_lenghtCost": [50], "_volumeCost": [40, 60, 90], "_lenghtValue": [10, 15], "_volumeValue": [5, 10],
        "_lenghtLevel": 9, "_volumeLevel": -1}})");
    for (const char* field : {"'_volumeLevel': level -1", "'_lenghtLevel': level 9", "'_lenghtCost': 1 prices"})
        EXPECT_EQ(g.rt->log().count(LogLevel::Warning, field), 1) << field;
    EXPECT_EQ(labels(), (std::vector<std::string>{"Level 2", "MAX", "Level 0", "40"}));
    upgrades()->levelUpVolume();
    ASSERT_EQ(purchases().size(), 1u);
    EXPECT_EQ(coins(), 4960);
    EXPECT_EQ(labels()[2], "Level 1");
}

// Coins and level are one commit: when it fails the file keeps both old values, and the
// staged changes go out with the next save that succeeds.
TEST_F(UpgradeScreenTest, PurchaseIsOneCommitThatAFailureLeavesWhole) {
    Game& g = launchUpgrades({}, true, 200);
    breakStoreWritesOf("lenght");
    upgrades()->levelUpLenght();
    EXPECT_EQ(coins(), 150);
    EXPECT_EQ(labels()[0], "Level 1");
    EXPECT_GE(g.rt->log().count(LogLevel::Error, "database or disk is full"), 1);
    {
        auto file = storeFile();
        EXPECT_NE(file->getString("BriskenSaves").find("\"coins\":200"), std::string::npos)
            << file->getString("BriskenSaves");
        EXPECT_FALSE(file->hasKey("lenght"));
    }
    mendStoreWritesOf();
    upgrades()->levelUpVolume();
    auto file = storeFile();
    EXPECT_NE(file->getString("BriskenSaves").find("\"coins\":110"), std::string::npos);
    EXPECT_EQ(file->getInt("lenght"), 1);
    EXPECT_EQ(file->getInt("volume"), 1);
}

// A play press before the screen's delays are over keeps the joystick and the saved upgrades.
TEST_F(UpgradeScreenTest, EarlyPlayKeepsTheJoystickAndTheSavedUpgrades) {
    Game& g = launchUpgrades({{"lenght", 2}});
    upgrades()->startPlay();
    EXPECT_EQ(lengthAdds("25"), 1) << "applied at play instead of being dropped with the hidden screen";
    g.step(60);
    EXPECT_TRUE(active("Joystick")) << "the 0.1 s hide does not undo play";
    EXPECT_EQ(g.rt->log().count(LogLevel::Info, "length add"), 1);
}

// A purchase inside the first 0.5 s applies at once; the saved level's sum follows on time and
// both add up (the re-application sums the saved level, not the one just bought).
TEST_F(UpgradeScreenTest, PurchaseBeforeTheReapplicationAddsToIt) {
    Game& g = launchUpgrades({{"lenght", 1}}, true, 500);
    upgrades()->levelUpLenght();
    EXPECT_EQ(lengthAdds("15"), 1);
    EXPECT_EQ(labels()[0], "Level 2");
    g.step(30);
    EXPECT_EQ(lengthAdds("10"), 1);
    g.step(90);
    // The braid adds the second change to the length the first had reached by then.
    EXPECT_GT(player()->persentLength(), 15);
    EXPECT_EQ(storeFile()->getInt("lenght"), 2);
}
