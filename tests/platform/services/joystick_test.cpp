/*
 * Drives a Joystick with synthetic pointer events and checks the direction, the held state and the
 * on-screen base and handle that result. A scenario sends a press, move, release or cancel through
 * input() and then calls step(), so that the joystick has handled the event before anything is
 * asserted. Drag geometry is table driven through JoystickDrags. The single tests cover what ends
 * a hold (release, cancel, deactivation) and which finger or widget owns a press, and the last one
 * checks the registered field names.
 */
#include "support/Fixture.h"

#include <optional>
#include <string>

#include "platform/input/Input.h"
#include "platform/services/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// A joystick over the lower 800 pixels of the screen, handle range 100.
class JoystickTest : public RuntimeTest {
protected:
    // Expected directions below are pixel offsets divided by this 100, so a drag of 50 pixels
    // reads 0.5.
    JoystickTest() { stick = addJoystick(100); }
    bool baseShown() { return stick->base->gameObject().activeSelf(); }
    Vector2 at(const Ref<Transform>& t) { return {t->position().x, t->position().y}; }

    Ref<Joystick> stick;
};

// Compares each axis within 1e-4, because values such as 0.6 and 0.8 have no exact float form.
void expectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

struct DragCase {
    const char* name;
    Vector2 press;
    // Empty means that the finger goes down and never moves; the test then skips the move and its
    // step.
    std::optional<Vector2> dragTo;
    // Drag offset divided by the range, with its length capped at 1.
    Vector2 direction;
    // Also the expected visibility of the base, as the test compares both with this flag.
    bool held;
    Vector2 handleAt;   // checked while held
};

class JoystickDrags : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

}  // namespace

TEST_P(JoystickDrags, DirectionFromTheDrag) {
    const DragCase& c = GetParam();
    input().pointerDown(c.press);
    step();
    // The move gets a step of its own, so it is measured against a press that has already been
    // handled.
    if (c.dragTo) {
        input().pointerMove(*c.dragTo);
        step();
    }
    expectNear(stick->direction(), c.direction, "direction");
    EXPECT_FLOAT_EQ(stick->horizontal(), stick->direction().x);
    EXPECT_FLOAT_EQ(stick->vertical(), stick->direction().y);
    EXPECT_EQ(stick->isHeld(), c.held);
    EXPECT_EQ(baseShown(), c.held);
    // Without a hold the base is hidden and its position means nothing, so the outside case leaves
    // handleAt at its default.
    if (c.held) {
        expectNear(at(stick->base), c.press, "the base sits where the finger went down");
        expectNear(at(stick->handle), c.handleAt, "handle");
    }
}

// In the clamped case the offset (300, 400) has length 500, so the direction is (0.6, 0.8) and the
// handle stops 100 pixels from the press, at (300 + 60, 300 + 80). Within the range the length is
// kept: (30, 40) reads (0.3, 0.4). The outside case presses at y 1500, above the 800 pixel area,
// and still drags 100 pixels to show that nothing reacts.
INSTANTIATE_TEST_SUITE_P(
    Joystick, JoystickDrags,
    ::testing::Values(DragCase{"PressInsideNoDrag", {540, 400}, std::nullopt, {0, 0}, true, {540, 400}},
                      DragCase{"SmallDrag", {300, 300}, Vector2{350, 300}, {0.5f, 0}, true, {350, 300}},
                      DragCase{"DiagonalWithinRange", {300, 300}, Vector2{330, 340}, {0.3f, 0.4f}, true, {330, 340}},
                      DragCase{"ExactlyAtRange", {300, 300}, Vector2{300, 200}, {0, -1}, true, {300, 200}},
                      DragCase{
                          "BeyondRangeClampedToOne", {300, 300}, Vector2{600, 700}, {0.6f, 0.8f}, true, {360, 380}},
                      DragCase{"PressOutsideTheArea", {540, 1500}, Vector2{640, 1500}, {0, 0}, false, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(JoystickTest, BaseStartsHiddenAndReleaseResets) {
    EXPECT_FALSE(baseShown());
    input().pointerDown({300, 300});
    step();
    input().pointerMove({380, 300});
    step();
    expectNear(stick->direction(), {0.8f, 0}, "held");
    input().pointerUp({380, 300});
    step();
    expectNear(stick->direction(), {0, 0}, "released");
    EXPECT_FALSE(baseShown());
    EXPECT_FALSE(stick->isHeld());

    // A new press starts from its own point.
    input().pointerDown({800, 600});
    step();
    // Measured from (800, 600) this is 50 pixels up, hence 0.5. An origin left over from the first
    // press would give an offset far beyond the range.
    input().pointerMove({800, 650});
    step();
    expectNear(stick->direction(), {0, 0.5f}, "second press");
}

TEST_F(JoystickTest, InactiveJoystickReadsZeroAndForgetsTheFinger) {
    input().pointerDown({300, 300});
    step();
    input().pointerMove({400, 300});
    step();
    stick->gameObject().setActive(false);
    // Read before the next step, so the direction has to be zero as soon as the object is
    // inactive, not only after an update.
    expectNear(stick->direction(), {0, 0}, "inactive");
    step();
    stick->gameObject().setActive(true);
    // No release has been sent yet. A joystick that still remembered the finger would see a 150
    // pixel drag here and read full deflection.
    input().pointerMove({450, 300});
    step();
    expectNear(stick->direction(), {0, 0}, "the old finger no longer steers");
    EXPECT_FALSE(baseShown());
    input().pointerUp({450, 300});
    step();
    input().pointerDown({300, 300});
    step();
    input().pointerMove({300, 250});
    step();
    expectNear(stick->direction(), {0, -0.5f}, "a new press works again");
}

TEST_F(JoystickTest, CancelReleases) {
    input().pointerDown({300, 300});
    step();
    input().pointerMove({350, 300});
    step();
    input().cancel();
    step();
    expectNear(stick->direction(), {0, 0}, "cancelled");
    EXPECT_FALSE(baseShown());
}

TEST_F(JoystickTest, ButtonAboveTheAreaTakesThePress) {
    auto& canvasObject = *rt.find("Canvas");
    auto& pause = object("Pause", &canvasObject.transform());
    // This point lies within the joystick's lower 800 pixels too, so both widgets are candidates
    // for the press.
    pause.transform().setPosition({1000, 700, 0});
    pause.addComponent<RectTransform>()->size = {100, 100};
    int clicks = 0;
    pause.addComponent<Button>()->onClick.add([&] { ++clicks; });

    input().pointerDown({1000, 700});
    step();
    // A 100 pixel drag would be full deflection to the left if the joystick had taken the press.
    input().pointerMove({900, 700});
    step();
    EXPECT_FALSE(stick->isHeld());
    expectNear(stick->direction(), {0, 0}, "the button has the finger");
}

TEST_F(JoystickTest, SecondFingerDoesNotStealTheStick) {
    input().pointerDown({300, 300}, 0);
    step();
    input().pointerDown({700, 300}, 1);
    input().pointerMove({350, 300}, 0);
    step();
    // The second finger moves 500 pixels from its own press, which would swing the stick hard left
    // if its moves were counted.
    input().pointerMove({200, 200}, 1);
    step();
    expectNear(stick->direction(), {0.5f, 0}, "first finger only");
    expectNear(at(stick->base), {300, 300}, "base");
    input().pointerUp({200, 200}, 1);
    step();
    EXPECT_TRUE(stick->isHeld()) << "lifting the other finger does not release the stick";
    expectNear(stick->direction(), {0.5f, 0}, "after the other finger lifted");
}

TEST_F(RuntimeTest, JoystickRegistersWithSceneFieldNames) {
    registerJoystickTypes(rt.registry());
    const TypeInfo* info = rt.registry().find("Joystick");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"handleRange", "base", "handle"}) EXPECT_NE(info->field(f), nullptr) << f;
}
