/*
 * Follows mouse input from SDL events to the touches the game reads. The first test checks the
 * conversion from window to logical pixels alone. The others feed hand-made events to the bridge
 * and call step after them, because the touch state is read once a step has taken the events in.
 */
#include <gtest/gtest.h>

#include "app/InputBridge.h"
#include "platform/input/Input.h"
#include "support/Fixture.h"

using namespace velmora;
using namespace velmora::app;

TEST(AppMouseMapping, WindowPixelsBecomeLogicalScreenPixels) {
    struct Case {
        SDL_Point pixel, window;
        Vector2 logical;
    };
    // Both axes scale and y is flipped. For pixel (135, 720) in a 540x960 window, x is 135 * 1080
    // / 540 = 270 and y is (960 - 720) * 1920 / 960 = 480.
    const Case cases[] = {
        {{0, 0}, {540, 960}, {0, 1920}},           // top-left is the top of the logical screen
        {{540, 960}, {540, 960}, {1080, 0}},       // bottom-right is the logical origin's row
        {{270, 480}, {540, 960}, {540, 960}},      // centre
        {{135, 720}, {540, 960}, {270, 480}},
        {{-20, 2000}, {540, 960}, {0, 0}},         // dragged outside: clamped to the edge
        {{1080, 0}, {1080, 1920}, {1080, 1920}},   // a window resized to the logical size
    };
    for (const Case& c : cases) {
        Vector2 v = windowToLogical(c.pixel, c.window);
        EXPECT_FLOAT_EQ(v.x, c.logical.x) << c.pixel.x << "," << c.pixel.y;
        EXPECT_FLOAT_EQ(v.y, c.logical.y) << c.pixel.x << "," << c.pixel.y;
    }
}

namespace {
// Makes a left-button event; a test that wants another button overwrites the field afterwards.
SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
}  // namespace

class AppInputBridge : public velmora::test::RuntimeTest {
protected:
    // Must stay declared before bridge, which is built from it.
    InputService& input = rt.service<InputService>();
    InputBridge bridge{input};
    // Half the logical size each way, so one window pixel counts as two logical ones.
    SDL_Point window{540, 960};
};

TEST_F(AppInputBridge, AClickAndDragDriveTheFirstTouchInLogicalPixels) {
    bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 135, 720), window);
    step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, velmora::TouchPhase::Began);
    EXPECT_EQ(input.touch(0).position, (Vector2{270, 480}));
    EXPECT_TRUE(input.primaryPointerDown());

    bridge.handle(mouseMotion(270, 480), window);
    step();
    EXPECT_EQ(input.touch(0).phase, velmora::TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).position, (Vector2{540, 960}));

    // The released touch stays listed for one step as Ended, so the game can see it finish, and is
    // gone after the next.
    bridge.handle(mouseButton(SDL_MOUSEBUTTONUP, 270, 480), window);
    step();
    EXPECT_EQ(input.touch(0).phase, velmora::TouchPhase::Ended);
    step();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(AppInputBridge, OtherButtonsAreIgnoredAndLosingFocusCancels) {
    SDL_Event right = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    right.button.button = SDL_BUTTON_RIGHT;
    // False tells the caller that the bridge made no use of the event.
    EXPECT_FALSE(bridge.handle(right, window));
    step();
    EXPECT_EQ(input.touchCount(), 0);

    // A touch has to be under way first, or losing focus would have nothing to cancel.
    bridge.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), window);
    step();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(bridge.handle(focus, window));
    step();
    // Like an ended touch, a cancelled one is still listed in the step that reports it.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, velmora::TouchPhase::Canceled);
}
