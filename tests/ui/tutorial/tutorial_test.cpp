/*
 * Steps tutorial overlays frame by frame and checks how they grow, wait, hide and switch
 * themselves off. The fixture builds an overlay with child parts and an optional plane, and counts
 * hide starts through the callback it installs. Show and hide scale the children in real time,
 * while the wait of the timed kinds follows game time, so several tests change the time scale to
 * tell the two apart. Later tests cover the looping animations that start after the show: the
 * pulsing text and the sliding hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenManager.h"
#include "support/Fixture.h"
#include "ui/tutorial/Tutorial.h"

using namespace RoruzaVIRovudarodizor::UI::Tutorial;
using velmora::GameObject;
using velmora::Image;
using velmora::Ref;
using velmora::Text;
using velmora::Vector3;

namespace {

// Counts the shows that finished.
class CountingTutorial : public Tutorial {
public:
    // Counts completed shows, so a callback that fires once per part would give a number that is
    // too high.
    int shown = 0;
    void OnShown() override { ++shown; }
};

// Builds overlays for the tests and keeps the shared count of hide starts. Tests that make several
// overlays reset the count or destroy the old overlay, since each callback adds to the same field.
class TutorialTest : public velmora::test::RuntimeTest {
protected:
    // An overlay with `parts` children and, when asked, a switched-off plane on its own object.
    template <class T = CountingTutorial>
    Ref<T> overlay(int parts, bool plane = false) {
        GameObject& o = object("Tutorial");
        if (plane) {
            Ref<Image> image = o.addComponent<Image>();
            // The plane starts off in both respects, so a test can see whether the show switched
            // it on.
            image->setEnabled(false);
            image->raycastTarget = false;
        }
        for (int i = 0; i < parts; ++i) object("Part " + std::to_string(i), &o.transform());
        Ref<T> t = o.addComponent<T>();
        t->onHideStart = [this] { ++hideStarts; };
        return t;
    }
    // A press seen this frame; the lift is seen by the next one.
    void pressAndLift() {
        // The press takes one frame by itself, which the tests that count up to an exact frame
        // have to include.
        press();
        input().pointerUp(velmora::test::SCREEN_CENTRE);
    }
    // A hold-to-avoid overlay whose hand (its only part) slides from (100, 600) down to (100, 200).
    Ref<HoldToAvoidTutorial> holdToAvoid() {
        // Starts without parts, since the hand is added next as the only child. The two end
        // positions stay outside the overlay, so scaling its children leaves them alone.
        Ref<HoldToAvoidTutorial> t = overlay<HoldToAvoidTutorial>(0);
        t->pointer = Ref<GameObject>(&object("Hand", &t->transform()));
        t->upPoinerPos = Ref<velmora::Transform>(&object("Up").transform());
        t->downPointerPos = Ref<velmora::Transform>(&object("Down").transform());
        t->upPoinerPos->setPosition({100, 600, 0});
        t->downPointerPos->setPosition({100, 200, 0});
        t->type(TutorialType::MANUAL_SIMPLE);
        return t;
    }
    static float partScale(const Tutorial& t, int i = 0) { return t.transform().child(i).localScale().x; }
    // Counts the plane as on only when it is both drawn and catching touches. It needs an overlay
    // built with a plane, as it uses the image without a check.
    static bool planeOn(const Tutorial& t) {
        Ref<Image> image = t.getComponent<Image>();
        return image->enabled() && image->raycastTarget;
    }
    void setTimeScale(float s) { rt.time().timeScale = s; }

    int hideStarts = 0;
};

}  // namespace

TEST_F(TutorialTest, ClickHandledTutorialGrowsThenHidesOnThePressOverOneSecond) {
    // No kind is set here, so the default one has to hide on a press.
    Ref<CountingTutorial> t = overlay(2);
    t->gameObject().setActive(false);
    t->Show();
    EXPECT_TRUE(t->gameObject().activeSelf());
    EXPECT_EQ(partScale(*t), 0);
    // The show lasts 1 s: after 59 of 60 frames the parts are not full size and OnShown has not
    // run.
    step(59);
    EXPECT_LT(partScale(*t, 1), 1);
    EXPECT_EQ(t->shown, 0);
    step();
    EXPECT_EQ(partScale(*t, 1), 1);
    EXPECT_EQ(t->shown, 1) << "one OnShown, although it is attached once per part";
    step(30);
    EXPECT_EQ(hideStarts, 0);

    pressAndLift();
    EXPECT_EQ(hideStarts, 1) << "the hide starts in the frame of the press";
    // The hide also takes 60 frames, counted after the frame of the press. The overlay stays
    // active until the last one.
    step(59);
    EXPECT_TRUE(t->gameObject().activeSelf());
    EXPECT_GT(partScale(*t), 0);
    step();
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(partScale(*t), 0);
    EXPECT_EQ(hideStarts, 1);
}

// Shows its tutorial from inside the frame of a press, as a button handler would.
class ShowOnPress : public velmora::Component {
public:
    Ref<Tutorial> tutorial;
    // Reads the same press that a click-handled tutorial waits for, so one press could both show
    // and hide the overlay.
    void update() override {
        if (gameObject().runtime().service<velmora::InputService>().primaryPointerDown() && tutorial) tutorial->Show();
    }
};

TEST_F(TutorialTest, ThePressThatShowsAClickHandledTutorialDoesNotHideIt) {
    Ref<CountingTutorial> t = overlay(1);
    t->gameObject().setActive(false);
    object("Button").addComponent<ShowOnPress>()->tutorial = t;
    pressAndLift();
    EXPECT_TRUE(t->gameObject().activeSelf());
    // Two seconds are longer than a hide would need, so a hide started by the first press would
    // have switched the overlay off.
    step(120);
    EXPECT_EQ(hideStarts, 0) << "only a press after the show hides it";
    EXPECT_TRUE(t->gameObject().activeSelf());
}

TEST_F(TutorialTest, HideStartCallbackMayReplaceItselfWhileRunning) {
    Ref<CountingTutorial> t = overlay(1);
    t->type(TutorialType::MANUAL_SIMPLE);
    std::vector<std::string> calls;
    const std::string first = "the first callback, long enough to live on the heap";
    // Assigning to onHideStart from inside replaces the function that is running. Whoever calls it
    // has to keep it alive until it returns, or the captured string read on the last line would be
    // gone.
    t->onHideStart = [&calls, &t, first] {
        t->onHideStart = [&calls] { calls.push_back("second"); };
        calls.push_back(first);   // reads its own capture after the reassignment
    };
    t->Show();
    step(60);
    t->Hide();
    // The second call comes while the first hide is still running, and it already finds the new
    // callback.
    t->Hide();
    EXPECT_EQ(calls, (std::vector<std::string>{first, "second"}));
}

TEST_F(TutorialTest, EachKindSetsThePlaneAndHidesByItsOwnRule) {
    struct Case {
        TutorialType type;
        bool planeAtShow;
        bool hidesOnPress;
        bool hidesAfterWait;
    };
    // One row per kind. The SIMPLE kinds leave the plane alone and the PLANE kinds switch it on;
    // what ends the tutorial depends on the first part of the name.
    const Case cases[] = {
        {TutorialType::MANUAL_SIMPLE, false, false, false},
        {TutorialType::MANUAL_PLANE, true, false, false},
        {TutorialType::CLICK_HANDLED_SIMPLE, false, true, false},
        {TutorialType::CLICK_HANDLED_PLANE, true, true, false},
        {TutorialType::TIME_HANDLED_SIMPLE, false, false, true},
        {TutorialType::TIME_HANDLED_PLANE, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(velmoraEnumNames(c.type)[static_cast<size_t>(c.type)]);
        // The counter belongs to the fixture, so it is cleared for each row.
        hideStarts = 0;
        Ref<CountingTutorial> t = overlay(1, true);
        t->type(c.type);
        t->Show();
        EXPECT_EQ(planeOn(*t), c.planeAtShow);
        step(60);
        pressAndLift();
        EXPECT_EQ(hideStarts, c.hidesOnPress ? 1 : 0);
        EXPECT_EQ(planeOn(*t), c.planeAtShow && !c.hidesOnPress) << "the hide switched the plane off";
        // The 60 frames of the show and the one of the press make 61, so this stops at frame 179.
        // The next step reaches 180, which is 3 s.
        step(179 - 61);   // 3 s after the show, less one frame
        EXPECT_EQ(hideStarts, c.hidesOnPress ? 1 : 0);
        step();
        EXPECT_EQ(hideStarts, (c.hidesOnPress || c.hidesAfterWait) ? 1 : 0);
        // Gives a timed hide its full second. A hide started by the press is long finished by
        // then.
        step(60);
        EXPECT_EQ(t->gameObject().activeSelf(), !(c.hidesOnPress || c.hidesAfterWait));
        rt.destroy(t->gameObject());
    }
}

TEST_F(TutorialTest, TimeHandledWaitCountsScaledTimeWhileAnimationsKeepRealTime) {
    Ref<CountingTutorial> t = overlay(1, true);
    t->type(TutorialType::TIME_HANDLED_PLANE);
    setTimeScale(0.5f);
    t->Show();
    EXPECT_TRUE(planeOn(*t));
    step(60);
    EXPECT_EQ(partScale(*t), 1) << "the show takes one real second";
    // At half speed 3 s of game time take 360 frames. This stops at 359, and the next step starts
    // the hide.
    step(359 - 60);
    EXPECT_EQ(hideStarts, 0);
    step();
    EXPECT_EQ(hideStarts, 1) << "3 scaled seconds at half speed are 6 real seconds";
    EXPECT_FALSE(planeOn(*t));
    step(60);
    EXPECT_FALSE(t->gameObject().activeSelf()) << "the hide takes one real second";

    setTimeScale(0);
    t->Show();
    step(60);
    EXPECT_EQ(partScale(*t), 1) << "a stopped game still shows its tutorial";
    // Ten real seconds pass without any game time, so the count stays at the one hide from before.
    step(600);
    EXPECT_EQ(hideStarts, 1) << "but never times it out";
}

TEST_F(TutorialTest, ManualTutorialStaysUntilHiddenAndEveryHideRunsTheCallbackAndSwitchesThePlaneOff) {
    Ref<CountingTutorial> t = overlay(1, true);
    t->type(TutorialType::MANUAL_PLANE);
    t->Show();
    step(60);
    pressAndLift();
    step(300);
    EXPECT_TRUE(t->gameObject().activeSelf());
    EXPECT_TRUE(planeOn(*t));

    t->Hide();
    // Half way through the hide, so the second call finds the parts partly shrunk and the overlay
    // still active.
    step(30);
    t->Hide();
    EXPECT_EQ(hideStarts, 2) << "a hide during a hide runs the callback again";
    EXPECT_GT(partScale(*t), 0);
    EXPECT_LT(partScale(*t), 1);
    step(60);
    EXPECT_FALSE(t->gameObject().activeSelf());
    // The overlay is inactive by now, and neither the callback nor an animation may start.
    t->Hide();
    EXPECT_EQ(hideStarts, 2) << "hiding a hidden tutorial is ignored";

    t->type(TutorialType::MANUAL_SIMPLE);
    t->Show();
    EXPECT_FALSE(planeOn(*t)) << "a SIMPLE kind leaves the plane as the last hide left it";
}

TEST_F(TutorialTest, ShowDuringHideGrowsAgainAndNeverSwitchesOff) {
    Ref<CountingTutorial> t = overlay(1);
    t->type(TutorialType::MANUAL_SIMPLE);
    t->Show();
    step(60);
    t->Hide();
    // The hide has 30 frames left when the new show begins. The 120 frames below run past that
    // point, so an old switch-off would be noticed.
    step(30);
    t->Show();
    EXPECT_EQ(partScale(*t), 0) << "parts grow again from nothing";
    step(120);
    EXPECT_TRUE(t->gameObject().activeSelf());
    EXPECT_EQ(partScale(*t), 1);
    EXPECT_EQ(t->shown, 2);
}

TEST_F(TutorialTest, EmptyTutorialNeverReportsShownAndSwitchesOffOnTheNextTweenUpdate) {
    // Without parts there is no scaling to attach the end of the show to, so OnShown is not
    // called.
    Ref<CountingTutorial> t = overlay(0);
    t->gameObject().setActive(false);
    t->ShowImmidiately();
    EXPECT_TRUE(t->gameObject().activeSelf());
    step(120);
    EXPECT_EQ(t->shown, 0);
    pressAndLift();
    // The hide runs its callback in the frame of the press, but the overlay is switched off one
    // step later.
    EXPECT_EQ(hideStarts, 1);
    EXPECT_TRUE(t->gameObject().activeSelf());
    step();
    EXPECT_FALSE(t->gameObject().activeSelf());
}

TEST_F(TutorialTest, HideRoutineStopsWhenTheTutorialIsSwitchedOff) {
    Ref<CountingTutorial> t = overlay(1);
    t->type(TutorialType::TIME_HANDLED_SIMPLE);
    t->Show();
    step(60);
    t->gameObject().setActive(false);
    // Off for 180 frames and then on for 180 more. Neither the 2 s that were left of the wait nor
    // a full new 3 s may lead to a hide.
    step(180);
    t->gameObject().setActive(true);
    step(180);
    EXPECT_EQ(hideStarts, 0);
}

TEST_F(TutorialTest, PulseTutorialPulsesOnRealTimeOnceShownAndStopsOnHide) {
    Ref<PulseTutorial> t = overlay<PulseTutorial>(1);
    t->instructionText = t->transform().child(0).gameObject().addComponent<Text>();
    t->type(TutorialType::MANUAL_SIMPLE);
    setTimeScale(0);
    t->Show();
    step(60);
    EXPECT_EQ(partScale(*t), 1);
    // Half a pulse is 0.5 s, so the scale reaches 0.9 after 30 frames and is back at 1 after 60.
    // The game is stopped, so this has to be real time.
    step(30);
    EXPECT_NEAR(partScale(*t), 0.9f, 1e-5);
    step(30);
    EXPECT_NEAR(partScale(*t), 1.0f, 1e-5);
    step(30);
    EXPECT_NEAR(partScale(*t), 0.9f, 1e-5) << "the pulse loops";
    // The argument is the length in seconds, so this hide is over after 30 frames instead of 60.
    t->Hide(0.5f);
    step(30);
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(rt.tweens().runningCount(), 0) << "the pulse was killed with the hide";
}

// The show, the hide and both halves of the pulse name no ease, so they take the default OutQuad:
// two points of each tell it from Linear (0.25, 0.5) and InSine (0.08, 0.29).
TEST_F(TutorialTest, ShowHideAndPulseFollowTheDefaultEase) {
    Ref<PulseTutorial> t = overlay<PulseTutorial>(1);
    t->instructionText = t->transform().child(0).gameObject().addComponent<Text>();
    t->type(TutorialType::MANUAL_SIMPLE);
    auto scale = [&] { return partScale(*t); };

    t->Show();
    {
        SCOPED_TRACE("show, 0 to 1 over 1 s");
        // OutQuad gives 1 - (1 - t) squared: a quarter of the way that is 1 - 0.5625 = 0.4375,
        // half way 0.75.
        expectSamples(scale, {{15, 0.4375f}, {30, 0.75f}, {60, 1}});
    }
    {
        SCOPED_TRACE("pulse, 1 to 0.9 over 0.5 s and back");
        // Frames start again at the end of the show. Frame 6 is a fifth of the first half: the
        // ease gives 0.36, and 1 - 0.1 * 0.36 = 0.964. Frame 45 is half way back: 0.9 + 0.1 * 0.75
        // = 0.975.
        expectSamples(scale, {{6, 0.964f}, {15, 0.925f}, {45, 0.975f}, {60, 1}});
    }
    t->Hide(1);
    SCOPED_TRACE("hide, 1 to 0 over 1 s");
    expectSamples(scale, {{15, 0.5625f}, {30, 0.25f}});
}

TEST_F(TutorialTest, TapToPlayInstructionStaysStillUnlessAsked) {
    Ref<TapToPlayTutorial> t = overlay<TapToPlayTutorial>(1);
    t->instructionText = t->transform().child(0).gameObject().addComponent<Text>();
    t->type(TutorialType::MANUAL_SIMPLE);
    t->Show();
    step(60 + 30);
    EXPECT_EQ(partScale(*t), 1);
    // No tween is left after the show, which tells this class from PulseTutorial, where the pulse
    // begins by itself.
    EXPECT_EQ(rt.tweens().runningCount(), 0);

    t->StartInstructionAnimation();
    setTimeScale(0);
    step(30);
    EXPECT_EQ(partScale(*t), 1) << "the tap-to-play pulse runs on game time";
    setTimeScale(1);
    step(30);
    EXPECT_NEAR(partScale(*t), 0.9f, 1e-5);
    t->Hide();
    step(60);
    EXPECT_FALSE(t->gameObject().activeSelf());
    // Hiding also has to end a pulse that was started by hand, or it would keep scaling the text.
    EXPECT_EQ(rt.tweens().runningCount(), 0);
}

TEST_F(TutorialTest, HoldToAvoidHandPressesSlidesReleasesPausesAndJumpsBack) {
    Ref<HoldToAvoidTutorial> t = holdToAvoid();
    GameObject& hand = *t->pointer;
    // With the game stopped, each movement of the hand below has to come from real time.
    setTimeScale(0);

    t->Show();
    EXPECT_EQ(hand.transform().position(), (Vector3{100, 600, 0})) << "the hand starts at the up position";
    step(60);
    // Checks height and scale together, as the loop changes one while the other has to stay still.
    auto at = [&](float y, float scale, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(hand.transform().position().y, y, 1e-3);
        EXPECT_NEAR(hand.transform().localScale().x, scale, 1e-5);
    };
    at(600, 1, "shown");
    // One loop is 0.5 s pressing, 1 s sliding, 0.5 s releasing and 0.5 s pausing, so 150 frames.
    // The steps below add up to that: 30 + 60 + 30 + 29 + 1.
    step(30);
    at(600, 0.8f, "pressed at the up position");
    step(60);
    at(200, 0.8f, "slid down over 1 s");
    step(30);
    at(200, 1, "released");
    step(29);
    at(200, 1, "pausing");
    step();
    at(600, 1, "back at the up position after 2.5 s");

    t->Show();   // a second show replaces the loops instead of stacking them
    step(60);
    EXPECT_EQ(rt.tweens().runningCount(), 1) << "one hand loop, not two fighting over the hand";
    t->Hide();
    step(60);
    // The hand's loop has no end of its own, so the hide has to stop it.
    EXPECT_EQ(rt.tweens().runningCount(), 0);
    EXPECT_FALSE(t->gameObject().activeSelf());
}

// A show while the hand is mid-slide must not leave the old loop driving it: the hand waits at the
// top through the show, and the new loop runs from there, not from where the old one stood.
TEST_F(TutorialTest, HoldToAvoidShownAgainMidSlideRestartsTheHandFromTheTop) {
    Ref<HoldToAvoidTutorial> t = holdToAvoid();
    t->instructionText = object("Instruction", &t->transform()).addComponent<Text>();
    velmora::Transform& hand = t->pointer->transform();
    const velmora::Transform& text = t->instructionText->transform();
    t->Show();
    // The show, the press and half of the slide. OutQuad has covered 0.75 of the 400 units by
    // then, so the hand is at 600 - 300 = 300.
    step(60 + 30 + 30);
    ASSERT_NEAR(hand.position().y, 300, 1) << "mid-slide";

    t->Show();
    EXPECT_EQ(hand.position().y, 600);
    struct Point {
        int frame;
        float y, scale, textScale;
        const char* what;
    };
    // Frames already stepped since the second show. The frames in the table are totals, so each
    // round steps only the difference.
    int at = 0;
    // The text pulse repeats every 60 frames after the show and is lowest at 30, 90 and 150 of
    // them. These are frames 90, 150 and 210 here, so its scale reads 0.9 in the last three rows.
    for (const Point& p :
         {Point{30, 600, 0.75f, 0.75f, "growing at the top"}, Point{60, 600, 1, 1, "shown at the top"},
          Point{90, 600, 0.8f, 0.9f, "pressed at the top"}, Point{150, 200, 0.8f, 0.9f, "slid down over 1 s"},
          Point{210, 600, 1, 0.9f, "back at the top after 2.5 s"}}) {
        SCOPED_TRACE(p.what);
        step(p.frame - at);
        at = p.frame;
        EXPECT_NEAR(hand.position().y, p.y, 1e-3);
        EXPECT_NEAR(hand.localScale().x, p.scale, 1e-5);
        EXPECT_NEAR(text.localScale().x, p.textScale, 1e-5);
    }
    EXPECT_EQ(rt.tweens().runningCount(), 2) << "one hand loop and one pulse";
}
