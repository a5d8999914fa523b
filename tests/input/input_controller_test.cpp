/*
 * Feeds touches to the input service, steps the runtime one frame at a time and checks which swipe
 * events the controller raises and how large they are. A test calls listen() to record events,
 * queues pointer changes through feed(), then calls frame(), which steps the runtime and returns
 * the kinds just raised. The same events stay in raised until the next frame(), so a test reads
 * their deltas from there. Pointer changes must be queued before the frame() meant to see them.
 * The last test needs no runtime and checks the mapping function alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/InputController.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "support/Fixture.h"

using RoruzaVIRovudarodizor::InputController;
using velmora::InputService;
using velmora::Ref;
using velmora::Vector2;
using velmora::Vector3;
using Type = InputController::InputType;

namespace {

struct Raised {
    Type type;
    float delta;
};

class InputControllerTest : public velmora::test::RuntimeTest {
protected:
    InputControllerTest() { input = object("Input").addComponent<InputController>(); }

    void listen() {
        // The handler captures this and writes to the fixture's raised, so it must not be called
        // after the fixture is gone.
        input->InputEvent.add([this](Type type, float delta) { raised.push_back({type, delta}); });
    }
    // The kinds raised by the next frame.
    std::vector<Type> frame() {
        // Clearing before the step makes raised[0] the first event of this frame and not a
        // leftover from an earlier one.
        raised.clear();
        step();
        std::vector<Type> kinds;
        for (auto& r : raised) kinds.push_back(r.type);
        return kinds;
    }
    InputService& feed() { return rt.service<InputService>(); }

    Ref<InputController> input;
    std::vector<Raised> raised;
};

using Kinds = std::vector<Type>;

}  // namespace

TEST_F(InputControllerTest, HeldStillTouchTapsStandsStillAndReleases) {
    listen();
    feed().pointerDown({300, 400});
    EXPECT_EQ(frame(), (Kinds{Type::TAP, Type::SWIPE_DELTA_0}));
    EXPECT_TRUE(input->isDragging);
    EXPECT_EQ(input->lastPoint, (Vector3{300, 400, 0}));
    EXPECT_EQ(frame(), (Kinds{Type::SWIPE_DELTA_0}));
    EXPECT_EQ(frame(), (Kinds{Type::SWIPE_DELTA_0}));
    feed().pointerUp({300, 400});
    EXPECT_EQ(frame(), (Kinds{Type::RELEASE}));
    EXPECT_FALSE(input->isDragging);
    EXPECT_EQ(input->lastPoint, Vector3::zero());
    EXPECT_EQ(frame(), Kinds{}) << "idle frames raise nothing";
}

// A move is judged by its larger axis, and its delta is that axis's distance over the screen's
// size along it: 54 of 1080 gives 0.05, 96 of 1920 gives 0.05, and 72 of 720 gives 0.1.
TEST_F(InputControllerTest, EachFrameRaisesOneDirectionForThatFramesMovementAlone) {
    struct Case {
        const char* label;
        Vector2 move;
        Type expected;
        float delta;
        int screenWidth = 1080;
        int screenHeight = 1920;
    };
    const Case cases[] = {
        {"mostly right", {54, -10}, Type::RIGHT, 0.05f},
        {"mostly left", {-54, 10}, Type::LEFT, 0.05f},
        {"a tie goes vertical, up", {30, 30}, Type::UP, 30.0f / 1920},
        {"a tie goes vertical, down", {-30, -30}, Type::DOWN, 30.0f / 1920},
        {"straight down", {0, -96}, Type::DOWN, 0.05f},
        {"the screen's own width", {72, 0}, Type::RIGHT, 0.1f, 720, 1280},
        {"the screen's own height", {0, 128}, Type::UP, 0.1f, 720, 1280},
    };
    listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rt.service<velmora::ScreenService>().setSize(c.screenWidth, c.screenHeight);
        const Vector2 start{500, 800};
        feed().pointerDown(start);
        // Uses up the frame that raises the tap, so the next one holds the movement alone.
        frame();
        feed().pointerMove(start + c.move);
        // Stops the test unless exactly one event came, which keeps raised[0] below within bounds.
        ASSERT_EQ(frame(), Kinds{c.expected});
        EXPECT_NEAR(raised[0].delta, c.delta, 1e-6);
        EXPECT_EQ(input->lastPoint, (Vector3{start.x + c.move.x, start.y + c.move.y, 0}));
        // The next frame measures from the new point: no accumulation.
        feed().pointerMove(start);
        // Moving back to the start covers the same distance the other way, so the same delta is
        // expected. Measured from the touch's start it would be zero.
        ASSERT_EQ(frame().size(), 1u);
        EXPECT_NEAR(raised[0].delta, c.delta, 1e-6);
        feed().pointerUp(start);
        frame();
    }
}

TEST_F(InputControllerTest, OnlyTheFirstTouchCounts) {
    listen();
    feed().pointerDown({100, 100}, 0);
    frame();
    feed().pointerDown({900, 900}, 1);
    EXPECT_EQ(frame(), (Kinds{Type::SWIPE_DELTA_0})) << "a second finger is no tap";
    feed().pointerMove({600, 100}, 1);
    EXPECT_EQ(frame(), (Kinds{Type::SWIPE_DELTA_0}));
    feed().pointerUp({600, 100}, 1);
    EXPECT_EQ(frame(), (Kinds{Type::SWIPE_DELTA_0})) << "nor is its release";
    // The second finger has come and gone, yet the first still steers: 100 to 40 is a move down.
    feed().pointerMove({100, 40}, 0);
    EXPECT_EQ(frame(), (Kinds{Type::DOWN}));
}

TEST_F(InputControllerTest, EndingOrCancellingWhileIdleRaisesNothing) {
    listen();
    feed().pointerDown({100, 100});
    frame();
    // The pointer is still down in the input service here, so the later move and lift show that a
    // reset drag does not resume by itself.
    input->ResetInput();
    EXPECT_FALSE(input->isDragging);
    feed().pointerMove({300, 100});
    EXPECT_EQ(frame(), Kinds{}) << "reset ends the drag without raising anything";
    feed().pointerUp({300, 100});
    EXPECT_EQ(frame(), Kinds{});

    feed().pointerDown({100, 100});
    EXPECT_EQ(frame(), (Kinds{Type::TAP, Type::SWIPE_DELTA_0}));
    feed().cancel();
    EXPECT_EQ(frame(), (Kinds{Type::RELEASE})) << "a cancel releases like a lift";
}

// With nobody listening, lastPoint stays at 100 while swipeDelta grows to 50. Once a listener
// joins, 208 - 100 = 108 is raised as one movement, 0.1 of the width.
TEST_F(InputControllerTest, WithoutSubscribersTheStartPointIsKeptForALateListener) {
    feed().pointerDown({100, 100});
    step();
    feed().pointerMove({150, 100});
    step();
    EXPECT_EQ(input->lastPoint, (Vector3{100, 100, 0}));
    EXPECT_EQ(input->swipeDelta, (Vector3{50, 0, 0}));
    feed().pointerMove({208, 100});
    listen();
    EXPECT_EQ(frame(), (Kinds{Type::RIGHT}));
    EXPECT_NEAR(raised[0].delta, 108.0f / 1080, 1e-6) << "the whole movement since the touch began";
}

TEST(InputControllerMap, MapsLinearlyWithoutClamping) {
    struct Case {
        Vector2 in, out;
        float value, expected;
    };
    const Case cases[] = {
        {{0, 1080}, {0, 1}, 54, 0.05f},
        {{0, 1080}, {0, 1}, 2160, 2.0f},
        {{10, 20}, {100, 200}, 5, 50.0f},
        {{0, 10}, {1, -1}, 5, 0.0f},
    };
    // Values outside the input range extrapolate: 5 lies half a range below {10, 20}, so it lands
    // half a range below {100, 200}, at 50. An output range may also run downwards.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(InputController::Map(c.in, c.out, c.value), c.expected);
}
