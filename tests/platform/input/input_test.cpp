/*
 * Feeds pointer events into the input service between ticks and checks the touches that each tick
 * then shows. Events take effect at the next step(), so a test feeds first, steps, then reads. A
 * table of cases spells the phases of finger 0 as one letter per frame and is run twice, once fed
 * directly and once recorded from the service's announcements and played into a second runtime.
 * The remaining tests cover positions, the primary pointer, several fingers, the mouse and bad
 * indices.
 */
#include "support/Fixture.h"

#include <string>
#include <vector>

#include "platform/input/Input.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class InputTest : public RuntimeTest {
protected:
    InputService& in = rt.service<InputService>();

    // Phase of a finger this frame as one letter: B M S E C, or '-' when it has no touch.
    char phaseOf(int finger) {
        const Touch* t = in.findTouch(finger);
        if (!t) return '-';
        // The letter is picked by the phase's numeric value, so this string has to keep the order
        // of the TouchPhase enumerators; the same string is used again in the playback test.
        return "BMSEC"[static_cast<int>(t->phase)];
    }
};

// One fed event: 'd'own, 'm'ove, 'u'p, 'c'ancel, at x (y fixed).
struct Feed {
    char kind;
    float x = 0;
    int finger = 0;
};

// The cancel kind ignores x and finger, since it ends every touch at once. A kind not listed here
// feeds nothing.
void feed(InputService& in, const Feed& f) {
    switch (f.kind) {
        case 'd': in.pointerDown({f.x, 100}, f.finger); break;
        case 'm': in.pointerMove({f.x, 100}, f.finger); break;
        case 'u': in.pointerUp({f.x, 100}, f.finger); break;
        case 'c': in.cancel(); break;
    }
}

// The length of phases sets how many frames run. feedsBeforeFrame may be shorter, which leaves the
// last frames without input, but must not be longer: the playback test uses its index on a list
// sized by phases.
struct PhaseCase {
    const char* name;
    std::vector<std::vector<Feed>> feedsBeforeFrame;   // fed before frame 1, 2, ...
    std::string phases;                                 // finger 0, frame by frame
};

class TouchPhases : public InputTest, public ::testing::WithParamInterface<PhaseCase> {};

}  // namespace

TEST_P(TouchPhases, FrameByFrame) {
    const PhaseCase& c = GetParam();
    std::string seen;
    for (size_t frame = 0; frame < c.phases.size(); ++frame) {
        if (frame < c.feedsBeforeFrame.size()) {
            for (const Feed& f : c.feedsBeforeFrame[frame]) feed(in, f);
        }
        step();
        seen += phaseOf(0);
    }
    EXPECT_EQ(seen, c.phases);
}

// What `fed` announces, fed again through `feed` into another runtime, gives the same phases.
TEST_P(TouchPhases, AnnouncedFeedPlaysBackTheSamePhases) {
    const PhaseCase& c = GetParam();
    std::vector<std::vector<PointerFeed>> recorded(c.phases.size());
    size_t frame = 0;
    // The subscriber files each event under the current value of frame, which is why frame is
    // declared outside the loop and captured by reference.
    in.fed.add([&](const PointerFeed& e) { recorded[frame].push_back(e); });
    // This runtime is never stepped here, so the events must be announced as they are fed and not
    // when a tick handles them.
    for (; frame < c.feedsBeforeFrame.size(); ++frame) {
        for (const Feed& f : c.feedsBeforeFrame[frame]) feed(in, f);
    }
    Runtime other;
    InputService& again = other.service<InputService>();
    std::string seen;
    // There is one entry per expected letter, some of them empty, so frames without input are
    // ticked and read too.
    for (const auto& events : recorded) {
        for (const PointerFeed& e : events) again.feed(e);
        other.tick(STEP);
        const Touch* t = again.findTouch(0);
        seen += t ? "BMSEC"[static_cast<int>(t->phase)] : '-';
    }
    EXPECT_EQ(seen, c.phases);
}

// A press is shown as Began for a frame before its end, so a tap fed within one tick reads "BE-"
// and two taps read "BEBE-". A move and a lift in the same tick show just Ended. Moves are judged
// by where the finger stands at the tick: 10 to 30 and back to 10 is Stationary, while a second
// press at 60 of a finger held at 10 is Moved. The case names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(PhaseCase{"PressHoldMoveRelease", {{{'d', 10}}, {}, {{'m', 30}}, {}, {{'u', 30}}}, "BSMSE-"},
                      PhaseCase{"TapBetweenTwoTicks", {{{'d', 10}, {'u', 10}}}, "BE-"},
                      PhaseCase{"TwoTapsBetweenTwoTicks", {{{'d', 10}, {'u', 10}, {'d', 50}, {'u', 50}}}, "BEBE-"},
                      PhaseCase{"MoveAndLiftInOneTick", {{{'d', 10}}, {{'m', 20}, {'m', 40}, {'u', 40}}}, "BE-"},
                      PhaseCase{"CancelWhileHeld", {{{'d', 10}}, {}, {{'c'}}}, "BSC-"},
                      PhaseCase{"CancelRightAfterPress", {{{'d', 10}, {'c'}}}, "BC-"},
                      PhaseCase{"LiftWithoutPress", {{{'u', 10}}}, "--"},
                      PhaseCase{"MoveBackToStartIsStationary", {{{'d', 10}}, {{'m', 30}, {'m', 10}}}, "BS"},
                      PhaseCase{"SecondPressOfHeldFingerIsMove", {{{'d', 10}}, {{'d', 60}}}, "BM"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(InputTest, PositionsAndDeltasFollowTheFinger) {
    in.pointerDown({100, 200});
    in.pointerMove({110, 200});   // moves in the press frame still read as Began, at the new place
    step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).position, (Vector2{110, 200}));
    EXPECT_EQ(in.touch(0).deltaPosition, (Vector2{}));

    // The delta counts from (110, 200), where the last tick left the finger, and not from the
    // press at (100, 200): 140 - 110 = 30 and 170 - 200 = -30.
    in.pointerMove({130, 180});
    in.pointerMove({140, 170});
    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, (Vector2{30, -30}));   // summed over the tick

    // The lift brings a new place of its own, so the Ended touch carries the last stretch from 140
    // to 150 as its delta.
    in.pointerUp({150, 170});
    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0).position, (Vector2{150, 170}));
    EXPECT_EQ(in.touch(0).deltaPosition, (Vector2{10, 0}));
}

// Holding the finger for two more frames and then lifting it must not report the press again.
TEST_F(InputTest, PrimaryPointerDownOnlyInItsFrame) {
    std::vector<bool> seen;
    in.pointerDown({10, 10});
    for (int i = 0; i < 3; ++i) {
        step();
        seen.push_back(in.primaryPointerDown());
    }
    in.pointerUp({10, 10});
    step();
    seen.push_back(in.primaryPointerDown());
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));
}

TEST_F(InputTest, SecondFingerDoesNotDisturbTheFirstTouch) {
    in.pointerDown({100, 100}, 0);
    step();
    in.pointerDown({800, 900}, 1);
    in.pointerMove({120, 100}, 0);
    step();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).fingerId, 0);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(1).fingerId, 1);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(in.primaryPointerDown()) << "a second finger is not the primary pointer";

    in.pointerUp({120, 100}, 0);
    // The first step shows finger 0 as Ended and the second drops it. Finger 1 then moves up to
    // index 0, but its press is long past, so it must not count as a new primary press.
    step(2);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 1);   // the remaining finger is now the first touch
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(in.primaryPointerDown());
}

// The primary pointer is decided by being first on the screen, not by having finger id 0.
TEST_F(InputTest, AnotherFingerAloneOnTheScreenIsTheFirstTouch) {
    in.pointerDown({300, 300}, 3);
    step();
    EXPECT_TRUE(in.primaryPointerDown());
    EXPECT_EQ(in.touch(0).fingerId, 3);
}

TEST_F(InputTest, CancelEndsEveryFinger) {
    in.pointerDown({1, 1}, 0);
    in.pointerDown({2, 2}, 1);
    step();
    in.cancel();
    step();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Canceled);
    // Canceled touches stay listed for one frame, so that readers can see the phase, and are gone
    // in the next.
    step();
    EXPECT_EQ(in.touchCount(), 0);
}

// The mouse follows moves without a press as well as presses of the default finger, ending at (60,
// 70) although finger 1 reports (80, 90) later in the same tick.
TEST_F(InputTest, MousePositionFollowsHoverAndPresses) {
    in.pointerMove({40, 50});
    step();
    EXPECT_EQ(in.mousePosition(), (Vector2{40, 50}));
    EXPECT_EQ(in.touchCount(), 0) << "hovering is not a touch";
    in.pointerDown({60, 70});
    in.pointerMove({80, 90}, 1);   // another finger does not move the mouse
    step();
    EXPECT_EQ(in.mousePosition(), (Vector2{60, 70}));
}

// The exception is caught by hand because its text is checked: it must give both the index asked
// for and the number of touches. A negative index has to be refused in the same way.
TEST_F(InputTest, ReadingAMissingTouchNamesIndexAndCount) {
    in.pointerDown({1, 1});
    step();
    try {
        (void)in.touch(1);
        FAIL() << "expected out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("index 1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("1 touches"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)in.touch(-1), std::out_of_range);
}
