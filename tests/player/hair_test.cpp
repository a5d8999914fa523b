// The hair's contacts (first match only, in the hair's order), the strands' straightness, and the
// slow-down zone's pulse loop, against the real track classes.

#include <functional>
#include <stdexcept>

#include "platform/services/Haptics.h"
#include "player/PlayerFixture.h"
#include "track/Comb.h"
#include "track/CurlyObstacle.h"
#include "track/DirtTap.h"
#include "track/LengthGates.h"
#include "track/Money.h"
#include "track/TimeSlower.h"
#include "track/Waterfall.h"
#include "track/WidthGates.h"

namespace velmora::test {
namespace {

// Level override that gives a strand one weight, for shape 0, which holds how straight a blended
// strand is.
Json strandWeight(float weight) {
    return {{"components", {{"SkinnedMeshRenderer", {{"fields", {{"blendShapeWeights", {weight}}}}}}}}};
}

class HairTest : public PlayerTest {
protected:
    // A trigger at the hair carrying what `build` adds; the contact starts in the next frame.
    GameObject& touch(const std::string& name, const std::function<void(GameObject&)>& build) {
        // The components are added before the frame is stepped, so the contact sees the finished
        // object.
        GameObject& o = touchable(name, hairPoint());
        build(o);
        step();
        return o;
    }
    // The step is needed: the hair learns of the exit only when the next frame runs.
    void leave(GameObject& o) {
        moveAway(o);
        step();
    }
    float strand(const std::string& name) { return rt.find(name)->getComponent<CurlyHair>()->getStraightPercentage(); }
    std::vector<HapticKind> haptics() { return rt.service<HapticsService>().kinds(); }
};

TEST_F(HairTest, FirstMatchingKindIsTheOnlyOneHandled) {
    using Build = std::function<void(GameObject&)>;
    // In the cases with two components the one that should lose is added first, so the order on
    // the object cannot explain the result; only the hair's own order can.
    struct Case {
        const char* name;
        Build build;
        float straight;                    // the braid's straightness afterwards (starts at 33.33)
        std::vector<HapticKind> haptics;
        bool moneyLeft;                    // a Money on the object is still there
        int lengthEvents, widthEvents;
        bool vibrating;
    };
    // Two blended strands at 50 and the removable one at 0 give 100 / 3. A comb takes them to 100,
    // 100 and 100, a curly obstacle to 0, 0 and 0, which are the other two values in the table.
    const float start = 100.0f / 3;
    std::vector<Case> cases = {
        {"curly before comb",
         [](GameObject& o) {
             o.addComponent<Comb>();
             o.addComponent<CurlyObstacle>();
         },
         0,
         {HapticKind::Failure},
         true,
         0,
         0,
         false},
        {"comb before money",
         [](GameObject& o) {
             o.addComponent<Money>();
             o.addComponent<Comb>();
         },
         100,
         {},
         true,
         0,
         0,
         false},
        {"dirt tap before waterfall",
         [](GameObject& o) {
             o.addComponent<Waterfall>();
             o.addComponent<DirtTap>();
         },
         start,
         {HapticKind::Failure},
         true,
         0,
         0,
         false},
        {"waterfall before money",
         [](GameObject& o) {
             o.addComponent<Money>();
             o.addComponent<Waterfall>();
         },
         start,
         {HapticKind::Medium},
         true,
         0,
         0,
         false},
        {"money before gates",
         [](GameObject& o) {
             o.addComponent<LengthGates>();
             o.addComponent<Money>();
         },
         start,
         {HapticKind::Light},
         false,
         0,
         0,
         false},
        {"length before width",
         [](GameObject& o) {
             // The sign of the amount picks the haptic: this positive gate gives Success, the
             // negative width gate below gives Failure.
             o.addComponent<WidthGates>()->_amount = 5;
             o.addComponent<LengthGates>()->_amount = 5;
         },
         start,
         {HapticKind::Success},
         true,
         1,
         0,
         false},
        {"width before slow-down",
         [](GameObject& o) {
             o.addComponent<TimeSlower>();
             o.addComponent<WidthGates>()->_amount = -5;
         },
         start,
         {HapticKind::Failure},
         true,
         0,
         1,
         false},
        {"slow-down",
         [](GameObject& o) { o.addComponent<TimeSlower>(); },
         start,
         {HapticKind::Light},
         true,
         0,
         0,
         true},
        {"nothing known", [](GameObject&) {}, start, {}, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads the character anew for each case, so straightness, listeners and the pulse loop do
        // not carry over from the one before.
        ASSERT_TRUE(loadCharacter());
        int lengthEvents = 0, widthEvents = 0;
        // These listeners sit beside the controller's own and only count.
        hair()->onLengthResize.add([&](float) { ++lengthEvents; });
        hair()->onWidthResize.add([&](float) { ++widthEvents; });
        // Drops whatever was recorded earlier, so the comparison covers this contact alone.
        rt.service<HapticsService>().clearRecord();
        GameObject& o = touch("Thing", c.build);
        EXPECT_NEAR(hair()->getStraightPercentage(), c.straight, 1e-3);
        EXPECT_EQ(haptics(), c.haptics);
        // The flag only matters where the case added a Money; elsewhere its value is not looked
        // at.
        if (o.getComponent<Money>()) {
            EXPECT_EQ(o.activeSelf(), c.moneyLeft);
        }
        EXPECT_EQ(lengthEvents, c.lengthEvents);
        EXPECT_EQ(widthEvents, c.widthEvents);
        EXPECT_EQ(hair()->isVibrating(), c.vibrating);
    }
}

TEST_F(HairTest, GateIsTouchedBeforeItsAmountIsPassedOn) {
    ASSERT_TRUE(loadCharacter());
    std::vector<std::string> order;
    // Built out of reach so that both listeners are in place before the contact happens.
    GameObject& gate = touchable("Gate", {500, 0, 0});
    auto g = gate.addComponent<LengthGates>();
    g->_amount = -20;
    g->onTouch().add([&] { order.push_back("touch"); });
    hair()->onLengthResize.add(
        [&](float amount) { order.push_back("length " + std::to_string(static_cast<int>(amount))); });
    gate.transform().setPosition(hairPoint());
    step();
    // The gate hears of the touch before the braid starts to change, and the amount arrives with
    // its sign.
    EXPECT_EQ(order, (std::vector<std::string>{"touch", "length -20"}));
}

TEST_F(HairTest, GateWithoutListenersIsOnlyTouched) {
    ASSERT_TRUE(loadCharacter());
    // Disabling the controller removes its listeners, so the hair has nobody to pass the amount
    // to. The gate must still be told that it was touched.
    player()->setEnabled(false);
    ASSERT_TRUE(hair()->onWidthResize.empty());
    int touches = 0;
    touch("Gate", [&](GameObject& o) {
        auto g = o.addComponent<WidthGates>();
        g->_amount = 10;
        g->onTouch().add([&] { ++touches; });
    });
    EXPECT_EQ(touches, 1);
    EXPECT_FLOAT_EQ(player()->persentWidth(), 0);
}

TEST_F(HairTest, GatesReachTheBraidThroughTheController) {
    ASSERT_TRUE(loadCharacter());
    // This gate stays at the hair while the second is touched and the tweens run. The length still
    // ends at 30, so a lasting contact does not add its amount again.
    touch("Length Gate", [](GameObject& o) { o.addComponent<LengthGates>()->_amount = 30; });
    touch("Width Gate", [](GameObject& o) { o.addComponent<WidthGates>()->_amount = 20; });
    advance(1);
    EXPECT_NEAR(player()->persentLength(), 30, 1e-3);
    EXPECT_NEAR(player()->persentWidth(), 20, 1e-3);
    EXPECT_TRUE(logged("length add 30"));
}

TEST_F(HairTest, StrandsMoveInStepsOfFiftyWithinTheRange) {
    ASSERT_TRUE(loadCharacter({{"strandA", strandWeight(80)}, {"strandB", strandWeight(30)}}));
    // Blended strands move by 50 and stop at the ends: 80 goes to 100 and not 130, 30 goes to 80
    // and then 100. The removable strand knows only two states, 100 after a comb and 0 after a
    // curl.
    struct Step {
        bool comb;
        float a, b, curly;
    } steps[] = {{true, 100, 80, 100}, {true, 100, 100, 100}, {false, 50, 50, 0}, {false, 0, 0, 0}, {false, 0, 0, 0}};
    int n = 0;
    for (const Step& s : steps) {
        GameObject& o = touch("Obstacle", [&](GameObject& g) {
            if (s.comb) g.addComponent<Comb>();
            else g.addComponent<CurlyObstacle>();
        });
        SCOPED_TRACE(testing::Message() << "contact " << ++n);
        EXPECT_FLOAT_EQ(strand("Strand A"), s.a);
        EXPECT_FLOAT_EQ(strand("Strand B"), s.b);
        EXPECT_FLOAT_EQ(strand("Curly Strand"), s.curly);
        // Ends the contact, so the next obstacle does not share the hair with the old one.
        leave(o);
    }
}

TEST_F(HairTest, StraightShareIsTheMeanOfTheStrands) {
    ASSERT_TRUE(loadCharacter({{"strandA", strandWeight(0)}, {"strandB", strandWeight(50)}}));
    touch("Comb", [](GameObject& o) { o.addComponent<Comb>(); });
    // The comb takes 0 to 50, 50 to 100 and the removable strand to 100, so the mean is 250 / 3 =
    // 83.33. The controller reports the same number.
    EXPECT_NEAR(hair()->getStraightPercentage(), (50.0f + 100 + 100) / 3, 1e-3);
    EXPECT_NEAR(player()->getStraightnessPercentage(), 83.333f, 1e-3);
    EXPECT_EQ(hair()->getDirtyPercentage(), 0);
}

TEST_F(HairTest, SlowDownPulsesEveryTenthOfASecondUntilTheHairLeaves) {
    ASSERT_TRUE(loadCharacter());
    auto& haptic = rt.service<HapticsService>();
    GameObject& zone = touch("Zone", [](GameObject& o) { o.addComponent<TimeSlower>(); });
    // The frame of the first contact, from which the pulse frames are counted. The first pulse
    // falls in this very frame, and later ones follow six frames, a tenth of a second, apart.
    const int entered = rt.time().frameCount;
    // A second zone while inside the first starts no second loop.
    GameObject& second = touch("Zone 2", [](GameObject& o) { o.addComponent<TimeSlower>(); });
    // With the frame used by the second zone this reaches frame 29, one short of the pulse due at
    // 30. A second loop would show as additional entries between the five.
    step(28);
    std::vector<int> frames;
    for (const HapticPulse& p : haptic.pulses()) {
        EXPECT_EQ(p.kind, HapticKind::Light);
        frames.push_back(p.frame - entered);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 6, 12, 18, 24}));
    // Leaving either zone ends the loop: the pulse due after the exit is not given.
    leave(second);
    EXPECT_FALSE(hair()->isVibrating());
    // Half a second would have room for five more pulses if the loop were still alive, although
    // the first zone is still around the hair.
    step(30);
    EXPECT_EQ(haptic.count(HapticKind::Light), 5);
    leave(zone);
    EXPECT_EQ(haptic.count(HapticKind::Light), 5);
}

TEST_F(HairTest, ReenteringASlowDownZoneStartsANewLoop) {
    ASSERT_TRUE(loadCharacter());
    GameObject& zone = touch("Zone", [](GameObject& o) { o.addComponent<TimeSlower>(); });
    // Leaves one frame after entering, long before the next pulse is due, so only the first one
    // has been given.
    leave(zone);
    step(10);
    zone.transform().setPosition(hairPoint());
    step();
    EXPECT_TRUE(hair()->isVibrating());
    // One pulse from each entry: the ten frames outside gave none, and the new loop pulses at once
    // instead of waiting for its first interval.
    EXPECT_EQ(rt.service<HapticsService>().count(HapticKind::Light), 2);
}

TEST_F(HairTest, StrandOfAnUnknownKindRefusesItsOperations) {
    // No strand kind has the value 7. Loading still succeeds; the refusal comes only when an
    // operation is asked for.
    ASSERT_TRUE(loadCharacter({{"strandA", {{"components", {{"CurlyHair", {{"fields", {{"_type", 7}}}}}}}}}}));
    Ref<CurlyHair> strand = rt.find("Strand A")->getComponent<CurlyHair>();
    Ref<SkinnedMeshRenderer> mesh = rt.find("Strand A")->getComponent<SkinnedMeshRenderer>();
    const std::vector<float> before = mesh->blendShapeWeights();
    EXPECT_THROW(strand->makeStraight(), std::out_of_range);
    EXPECT_THROW(strand->makeCurly(), std::out_of_range);
    EXPECT_THROW(strand->getStraightPercentage(), std::out_of_range);
    // The exceptions must come before anything is written, so the weights and the visible mesh
    // stay as they were.
    EXPECT_EQ(mesh->blendShapeWeights(), before);
    EXPECT_TRUE(mesh->enabled());
}

TEST_F(HairTest, StrandMeshWithoutTheStraightShapeWarnsOnceAndStaysAsItIs) {
    ASSERT_TRUE(
        loadCharacter({{"strandA",
                        {{"components",
                          {{"SkinnedMeshRenderer",
                            {{"fields", {{"sharedMesh", {{"name", "Bare"}, {"blendShapes", Json::array()}}}}}}}}}}}}));
    // Comb and curl both try to write the missing shape, and the reading asks for it as well, yet
    // the warning is given once. The strand then reads as 0, not as an error.
    GameObject& comb = touch("Comb", [](GameObject& o) { o.addComponent<Comb>(); });
    leave(comb);
    touch("Curl", [](GameObject& o) { o.addComponent<CurlyObstacle>(); });
    EXPECT_EQ(strand("Strand A"), 0);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(warnings("CurlyHair on Strand A: its mesh has no blend shape 0"), 1);
}

}  // namespace
}  // namespace velmora::test
