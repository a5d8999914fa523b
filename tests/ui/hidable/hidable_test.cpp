/*
 * Checks panels that scale open and shut, buttons that slide in and out, and the names under which
 * scene files create these components. The first fixture supplies a canvas and elements on it; the
 * second adds a bar, its two end positions and the component that moves it. Panels are stepped in
 * real time, so they work while the game is stopped, whereas the sliding bar follows the time
 * scale. Tests stop one frame before an animation should end and then step once more, which pins
 * its length to the frame at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiService.h"
#include "support/GameFixture.h"
#include "ui/hidable/HidableUI.h"

using namespace RoruzaVIRovudarodizor::UI::HidableUI;
using velmora::GameObject;
using velmora::Ref;
using velmora::Vector3;

namespace {

// Gives each test a canvas, because the elements need one above them to be laid out and tapped.
class PanelTest : public velmora::test::GameTest {
protected:
    PanelTest() {
        canvas = &object("Canvas");
        canvas->addComponent<velmora::Canvas>();
    }
    // Puts a 200 by 100 element at a world position, directly on the canvas unless a parent is
    // given. Taps in the tests aim at these positions.
    GameObject& element(const std::string& name, Vector3 at, GameObject* parent = nullptr) {
        GameObject& o = object(name, &(parent ? parent : canvas)->transform());
        o.transform().setPosition(at);
        o.addComponent<velmora::RectTransform>()->size = {200, 100};
        return o;
    }
    // Reads x alone, which is enough where a panel scales evenly on all axes.
    static float scaleOf(const velmora::Component& c) { return c.transform().localScale().x; }

    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(PanelTest, OpensAndClosesOnRealTimeWithTheBackgroundFollowing) {
    GameObject& bg = element("Background", {540, 960, 0});
    bg.setActive(false);
    Ref<UIPanel> panel = element("Panel", {540, 960, 0}).addComponent<UIPanel>();
    panel->bgImage = Ref<GameObject>(&bg);
    panel->transform().setLocalScale(Vector3::zero());
    // The game is stopped for the whole test, so an animation that ran on game time would not move
    // at all.
    rt.time().timeScale = 0;

    panel->Open();
    EXPECT_TRUE(bg.activeSelf());
    float peak = 0;
    // The open takes 0.6 s, which is 36 frames. After 35 the scale is still off 1, and the next
    // frame lands on it exactly.
    for (int i = 0; i < 35; ++i) {
        step();
        peak = std::max(peak, scaleOf(*panel));
    }
    EXPECT_GT(peak, 1.0f) << "OutBack overshoots";
    EXPECT_NE(scaleOf(*panel), 1.0f);
    step();
    EXPECT_FLOAT_EQ(scaleOf(*panel), 1) << "open in 0.6 real seconds while the game is stopped";

    panel->Close();
    EXPECT_FALSE(bg.activeSelf());
    // The close takes 0.3 s or 18 frames, so one frame before the end something is still visible.
    step(17);
    EXPECT_GT(scaleOf(*panel), 0);
    step();
    EXPECT_FLOAT_EQ(scaleOf(*panel), 0) << "closed in 0.3 s";
    EXPECT_TRUE(panel->gameObject().activeSelf()) << "a closed panel stays active";

    panel->Open();
    // Half way through the open the scale is already past 1, at about 1.0877.
    step(18);
    const float midway = scaleOf(*panel);
    panel->Close();
    step();
    EXPECT_LT(scaleOf(*panel), midway) << "a close during an open starts from the current scale";
    // A count of two would mean that the open and the close both write the scale.
    EXPECT_EQ(rt.tweens().runningCount(), 1) << "the open was killed";
}

// Two points of each Tween tell OutBack and InSine from their neighbours (Linear, OutQuad, OutSine).
TEST_F(PanelTest, OpenOvershootsWithOutBackAndCloseStartsSlowWithInSine) {
    Ref<UIPanel> panel = element("Panel", {540, 960, 0}).addComponent<UIPanel>();
    panel->transform().setLocalScale(Vector3::zero());
    auto scale = [&] { return scaleOf(*panel); };
    panel->Open();
    {
        SCOPED_TRACE("open, 0 to 1 over 0.6 s");
        // At a quarter of the time OutBack gives 1 - 1.13973 + 0.95714 = 0.81741, and at half of
        // it 1 - 0.33770 + 0.42540 = 1.08770.
        expectSamples(scale, {{9, 0.81741f}, {18, 1.08770f}, {36, 1}});
    }
    panel->Close();
    SCOPED_TRACE("close, 1 to 0 over 0.3 s");
    // Falling from 1 with InSine, the scale is the cosine of the time times 90 degrees: a third of
    // the way gives cos 30 = 0.86603, half way gives cos 45 = 0.70711.
    expectSamples(scale, {{6, 0.86603f}, {9, 0.70711f}, {18, 0}});
}

TEST_F(PanelTest, PanelWithoutBackgroundOnlyScalesAndKeepsItsLogLine) {
    Ref<UIPanel> panel = element("Panel", {540, 960, 0}).addComponent<UIPanel>();
    panel->errorText = panel->gameObject().addComponent<velmora::Text>();
    panel->SetLogText("No connection");
    EXPECT_EQ(panel->errorText->text, "No connection");
    // No background is set here, so the close has to cope with an empty bgImage.
    panel->Close();
    step(18);
    EXPECT_FLOAT_EQ(scaleOf(*panel), 0);
    panel->Clear();
    EXPECT_EQ(panel->errorText->text, "");
    // After this the call has no label to write to. There is nothing to compare, and the test
    // passes if the call returns normally.
    panel->errorText.reset();
    panel->SetLogText("ignored without a label");
}

TEST_F(PanelTest, NotificationButtonsRaiseTheirEventBeforeTheCloseStarts) {
    Ref<NotificationPanel> panel = element("Notice", {540, 960, 0}).addComponent<NotificationPanel>();
    panel->okButton = element("Ok", {340, 800, 0}, &panel->gameObject()).addComponent<velmora::Button>();
    panel->closeButton = element("Close", {740, 800, 0}, &panel->gameObject()).addComponent<velmora::Button>();
    // These two are pressed through the input, so they get an image to be hit. The next test
    // invokes onClick itself and adds none.
    panel->okButton->gameObject().addComponent<velmora::Image>();
    panel->closeButton->gameObject().addComponent<velmora::Image>();
    // The buttons were assigned after the panel was added, so a frame has to run before the panel
    // listens to them.
    step();

    // The -1 marks a callback that did not run, so it cannot be mistaken for "no tween running".
    int oks = 0, runningAtOk = -1;
    panel->onOkButtonClick.add([&] {
        ++oks;
        runningAtOk = rt.tweens().runningCount();
    });
    tap({340, 800});
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(runningAtOk, 0) << "the event comes before the close";
    step(18);
    EXPECT_FLOAT_EQ(scaleOf(*panel), 0);

    // The first close left the panel at zero scale. It is set back by hand so that the second tap
    // has a button to hit and the second close has something to shrink.
    panel->transform().setLocalScale(Vector3::one());
    tap({740, 800});
    EXPECT_EQ(oks, 1);
    step(18);
    EXPECT_FLOAT_EQ(scaleOf(*panel), 0) << "the close button closes without subscribers";
}

TEST_F(PanelTest, NotificationWithoutOkButtonWiresOnlyClose) {
    Ref<NotificationPanel> panel = element("Notice", {540, 960, 0}).addComponent<NotificationPanel>();
    panel->closeButton = element("Close", {740, 800, 0}, &panel->gameObject()).addComponent<velmora::Button>();
    step();
    // Exactly one listener: none would leave the button dead, and two would raise the event twice
    // for one press.
    EXPECT_EQ(panel->closeButton->onClick.count(), 1);
    int closes = 0;
    panel->onCloseButtonClick.add([&] { ++closes; });
    panel->closeButton->onClick.invoke();
    EXPECT_EQ(closes, 1);
}

namespace {

// Sets up a bar resting at its shown place, local y 200, with the hidden place 400 lower at y -200
// and a slide of 1 s, so 60 frames at full speed.
class HidableTest : public PanelTest {
protected:
    HidableTest() {
        GameObject& bar = element("Bar", canvasCentre);
        shown = &object("Shown", &canvas->transform());
        hidden = &object("Hidden", &canvas->transform());
        shown->transform().setLocalPosition({540, 200, 0});
        hidden->transform().setLocalPosition({540, -200, 0});
        button = bar.addComponent<velmora::Button>();
        hidable = object("Hidable").addComponent<HidableButton>();
        hidable->movingObject = button;
        hidable->showPosition = Ref<velmora::Transform>(&shown->transform());
        hidable->hidePosition = Ref<velmora::Transform>(&hidden->transform());
        hidable->duration = 1;
        // The bar was created at the canvas centre, so it is moved to the shown place before a
        // test starts.
        bar.transform().setLocalPosition({540, 200, 0});
    }
    float y() const { return button->transform().localPosition().y; }

    static constexpr Vector3 canvasCentre{540, 960, 0};
    GameObject* shown = nullptr;
    GameObject* hidden = nullptr;
    Ref<velmora::Button> button;
    Ref<HidableButton> hidable;
};

}  // namespace

TEST_F(HidableTest, HideSlidesOutThenSwitchesOffAndShowBringsItBack) {
    EXPECT_EQ(hidable->Button(), button);
    EXPECT_EQ(hidable->MovingObject(), button);
    hidable->Hide();
    // Half of the 60 frames covers half of the 400 units: 200 - 200 = 0.
    step(30);
    EXPECT_NEAR(y(), 0, 1e-3) << "linear by default";
    // Together with the 30 before, this is frame 59. The switch-off belongs to the last frame, so
    // the bar has to stay active until then.
    step(29);
    EXPECT_TRUE(button->gameObject().activeSelf());
    step();
    EXPECT_NEAR(y(), -200, 1e-3);
    EXPECT_FALSE(button->gameObject().activeSelf());

    hidable->Show();
    // Checked before any step, because a bar switched on only at the end would slide back unseen.
    EXPECT_TRUE(button->gameObject().activeSelf());
    step(60);
    EXPECT_NEAR(y(), 200, 1e-3);
}

TEST_F(HidableTest, ShowDuringHideKeepsItActiveAndSlidesBackFromWhereItIs) {
    hidable->Hide();
    // The bar is at y 0 here with 30 frames of the hide left.
    step(30);
    hidable->Show();
    step();
    EXPECT_GT(y(), 0);
    // Runs well past the moment the hide would have ended, so a switch-off left over from it would
    // be caught.
    step(120);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_NEAR(y(), 200, 1e-3);
}

TEST_F(HidableTest, SlidesOnGameTime) {
    rt.time().timeScale = 0;
    hidable->Hide();
    step(120);
    EXPECT_NEAR(y(), 200, 1e-3) << "a stopped game does not move it";
    EXPECT_TRUE(button->gameObject().activeSelf());
    rt.time().timeScale = 0.5f;
    // At half speed 1 s of game time takes 120 frames, so frame 119 still finds the bar active.
    step(119);
    EXPECT_TRUE(button->gameObject().activeSelf());
    step();
    EXPECT_FALSE(button->gameObject().activeSelf()) << "1 s of game time at half speed";
}

TEST_F(HidableTest, MissingReferencesAreReportedAndNothingMoves) {
    hidable->hidePosition.reset();
    hidable->Hide();
    EXPECT_EQ(warnings("has no hidePosition"), 1);
    // Clears only the component's reference. The fixture keeps its own, so the bar can still be
    // examined below.
    hidable->movingObject.reset();
    hidable->Show();
    EXPECT_EQ(warnings("has no movingObject"), 1);
    step(60);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_NEAR(y(), 200, 1e-3);
}

TEST_F(PanelTest, SceneFilesNameEveryComponentAndKind) {
    // Loads one object for each group of components. References go by object id, and one object
    // may serve several fields: "t" stands for both a position and the pointer, and "b" moves
    // itself.
    ASSERT_TRUE(loadSceneJson("UI", R"({"objects": [
        {"id": "t", "name": "Tap", "components": [{"type": "TapToPlayTutorial", "fields": {"_type": "TIME_HANDLED_PLANE", "_timeToHide": 2}}]},
        {"id": "h", "name": "Hold", "components": [{"type": "HoldToAvoidTutorial", "fields": {"upPoinerPos": "t", "pointer": "t"}}]},
        {"id": "p", "name": "Pulse", "components": [{"type": "PulseTutorial"}, {"type": "Tutorial"}]},
        {"id": "f", "name": "Word", "components": [{"type": "RectTransform"}, {"type": "Feedback", "fields": {"type": "ONE_MORE"}}]},
        {"id": "c", "name": "Feedbacks", "components": [{"type": "FeedbackController", "fields": {"_feedbackList": ["f"], "spawnPositions": ["f"], "showTime": 1}}]},
        {"id": "n", "name": "Notice", "components": [{"type": "UIPanel", "fields": {"openEase": "OutElastic"}}, {"type": "NotificationPanel"}]},
        {"id": "b", "name": "Slide", "components": [{"type": "Button"}, {"type": "HidableButton", "fields": {"movingObject": "b", "ease": "InSine", "duration": 2}}, {"type": "HidableRectTransform"}]},
        {"id": "i", "name": "Input", "components": [{"type": "InputController"}]}
    ]})"))
        << loadError();
    // Reads back values written as text or numbers, which shows that the fields were applied and
    // not just accepted.
    Ref<HidableButton> slide = rt.find("Slide")->getComponent<HidableButton>();
    EXPECT_EQ(slide->ease, velmora::Ease::InSine);
    EXPECT_EQ(slide->duration, 2);
    EXPECT_EQ(rt.find("Notice")->getComponent<UIPanel>()->openEase, velmora::Ease::OutElastic);

    // CLICK_HANDLED is only the beginning of two real kinds, so a reader has to match whole names.
    // The check looks for a longer name because the bad value alone could appear in the message
    // without the list.
    ASSERT_FALSE(loadSceneJson("Broken", R"({"objects": [
        {"id": "t", "name": "Tap", "components": [{"type": "Tutorial", "fields": {"_type": "CLICK_HANDLED"}}]}
    ]})"));
    EXPECT_NE(loadError().find("CLICK_HANDLED_SIMPLE"), std::string::npos)
        << "the error lists the kinds: " << loadError();
}
