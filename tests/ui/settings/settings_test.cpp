#include <gtest/gtest.h>

#include "platform/services/Haptics.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerMovement.h"
#include "run/RunFixture.h"
#include "ui/settings/SettingsPanel.h"
#include "ui/settings/TitleCard.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class SettingsPanelTest : public RunTest {
protected:
    // Taps the centre of an element on screen; fails when it is not shown.
    void tapOn(const std::string& name) {
        GameObject* o = game().find(name);
        Ref<RectTransform> rect = o ? o->getComponent<RectTransform>() : Ref<RectTransform>();
        ASSERT_TRUE(rect) << name << " is not on screen";
        game().tap(rect->screenRect().center());
    }
    std::string textOf(const std::string& name) { return game().find(name)->getComponent<Text>()->text; }
};

}  // namespace

// The gear opens the switches; each switch flips its store key (absent meaning on) and says so,
// vibration off stops every pulse at once, and all of it holds after a relaunch.
TEST_F(SettingsPanelTest, GearSwitchesSoundAndVibrationAndTheStoreKeepsThem) {
    Game& g = launch();
    EXPECT_FALSE(g.shown("SettingsBox")) << "closed at start";
    tapOn("SettingsGear");
    ASSERT_TRUE(g.shown("SettingsBox"));
    EXPECT_EQ(textOf("SoundText"), "SOUND: ON");
    EXPECT_EQ(textOf("HapticsText"), "VIBRATION: ON");

    tapOn("SoundSwitch");
    EXPECT_EQ(g.rt->store().getInt(SOUND_ON_KEY, 1), 0);
    EXPECT_EQ(textOf("SoundText"), "SOUND: OFF");
    tapOn("HapticsSwitch");
    EXPECT_EQ(g.rt->store().getInt(HAPTICS_ON_KEY, 1), 0);
    EXPECT_EQ(textOf("HapticsText"), "VIBRATION: OFF");
    auto& haptics = g.rt->service<HapticsService>();
    haptics.clearRecord();
    Haptics::medium(*g.rt);
    EXPECT_TRUE(haptics.pulses().empty()) << "no pulse while vibration is off";
    tapOn("SettingsClose");
    EXPECT_FALSE(g.shown("SettingsBox"));

    Game& again = launch();
    EXPECT_FALSE(again.rt->service<HapticsService>().enabled()) << "vibration stays off after a relaunch";
    tapOn("SettingsGear");
    EXPECT_EQ(textOf("SoundText"), "SOUND: OFF");
    tapOn("HapticsSwitch");
    EXPECT_EQ(again.rt->store().getInt(HAPTICS_ON_KEY, 0), 1);
    Haptics::light(*g.rt);
    EXPECT_EQ(again.rt->service<HapticsService>().count(HapticKind::Light), 1) << "on again";
}

// The first launch shows the game's name and the steering hint; the press on PLAY both starts the
// run and fades the card, and no later launch shows it again.
TEST_F(SettingsPanelTest, TitleCardShowsOnceAndLetsThePlayPressThrough) {
    Game& g = launch();
    ASSERT_TRUE(g.shown("TitleName"));
    EXPECT_EQ(textOf("TitleName"), "VELMORA");
    EXPECT_TRUE(g.rt->store().hasKey(TITLE_CARD_KEY));
    g.step(30);   // the upgrade screen is ready
    g.tapPlay();
    auto movement = g.rt->findObjectOfType<PlayerMovement>();
    ASSERT_TRUE(movement);
    for (int i = 0; i < 120 && !movement->canMove(); ++i) g.step();
    EXPECT_TRUE(movement->canMove()) << "the press that fades the card started the run";
    g.step(static_cast<int>(TitleCard::FADE_SECONDS * 60) + 2);
    EXPECT_FALSE(g.shown("TitleName")) << "faded out";

    Game& again = launch();
    EXPECT_FALSE(again.shown("TitleName")) << "shown once";
}
