/*
 * Exercises interface layout, hit testing and click dispatch through real components and a
 * simulated pointer. The first tests build one element from a parameter set and compare its
 * rectangle and edges with worked-out corners. The UiTest cases then assemble canvases and
 * buttons, feed pointer events to the input service and advance ticks so the events are handled.
 * Each button's handler appends its name to a shared list, and comparing that list shows which
 * buttons clicked and in what order. The last test looks up the interface types in the registry
 * and reads a field from JSON.
 */
#include "support/Fixture.h"

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiService.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// ---- interface rectangles -----------------------------------------------------------------

struct RectCase {
    // Becomes the last part of the generated test's name, so GoogleTest needs it to be unique in
    // the list and made of letters, digits or underscores.
    const char* name;
    Vector3 position;
    Vector2 size;
    // Fraction of the size that lies to the left of and below the position: {0, 0} makes the
    // position the bottom-left corner, {1, 1} the top-right one.
    Vector2 pivot;
    Vector3 parentScale;
    Vector3 ownScale;
    // Each corner is the position less pivot times scaled size, or that plus the scaled size. Min
    // holds the smaller coordinate on each axis, even when a negative scale swaps the two.
    Vector2 expectedMin;
    Vector2 expectedMax;
};

class RectHits : public RuntimeTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectHits, RectangleAroundWorldPosition) {
    const RectCase& c = GetParam();
    auto& parent = object("Parent");
    parent.transform().setLocalScale(c.parentScale);
    auto& o = object("Element", &parent.transform());
    o.transform().setLocalScale(c.ownScale);
    // This is the world position, so the parent's scale enlarges the element without shifting it:
    // a 100 wide, centred element under scale 2 still sits at 500 and spans 400 to 600.
    o.transform().setPosition(c.position);
    auto rect = o.addComponent<RectTransform>();
    rect->size = c.size;
    rect->pivot = c.pivot;

    ScreenRect r = rect->screenRect();
    EXPECT_NEAR(r.min.x, c.expectedMin.x, 1e-3);
    EXPECT_NEAR(r.min.y, c.expectedMin.y, 1e-3);
    EXPECT_NEAR(r.max.x, c.expectedMax.x, 1e-3);
    EXPECT_NEAR(r.max.y, c.expectedMax.y, 1e-3);
    // Edges are inside, a hair beyond is not.
    EXPECT_TRUE(rect->contains(c.expectedMin));
    EXPECT_TRUE(rect->contains(c.expectedMax));
    // The 0.01 overshoot is ten times the tolerance used for the corners. One probe crosses the
    // right edge and the other the bottom edge.
    EXPECT_FALSE(rect->contains(c.expectedMax + Vector2{0.01f, 0}));
    EXPECT_FALSE(rect->contains(c.expectedMin - Vector2{0, 0.01f}));
}

// Two cases worth tracing: scales {2, 1} and {0.5, 3} multiply to {1, 3}, so 100 x 40 becomes 100
// x 120 and pivot y 0.5 gives 240 to 360. With x scale -1 and pivot 0 the width runs from 500 back
// to 400, so 400 is the minimum.
INSTANTIATE_TEST_SUITE_P(
    Ui, RectHits,
    ::testing::Values(
        RectCase{"CentredPivot", {500, 300, 0}, {100, 40}, {0.5f, 0.5f}, {1, 1, 1}, {1, 1, 1}, {450, 280}, {550, 320}},
        RectCase{"BottomLeftPivot", {500, 300, 0}, {100, 40}, {0, 0}, {1, 1, 1}, {1, 1, 1}, {500, 300}, {600, 340}},
        RectCase{"TopRightPivot", {500, 300, 0}, {100, 40}, {1, 1}, {1, 1, 1}, {1, 1, 1}, {400, 260}, {500, 300}},
        RectCase{
            "ParentScaleGrowsIt", {500, 300, 0}, {100, 40}, {0.5f, 0.5f}, {2, 2, 1}, {1, 1, 1}, {400, 260}, {600, 340}},
        RectCase{"OwnAndParentScaleMultiply",
                 {500, 300, 0},
                 {100, 40},
                 {0, 0.5f},
                 {2, 1, 1},
                 {0.5f, 3, 1},
                 {500, 240},
                 {600, 360}},
        RectCase{"MirroredScaleFlipsPivot",
                 {500, 300, 0},
                 {100, 40},
                 {0, 0},
                 {1, 1, 1},
                 {-1, 1, 1},
                 {400, 300},
                 {500, 340}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RuntimeTest, RectHitTestIgnoresRotation) {
    auto& o = object("Rotated");
    o.transform().setPosition({100, 100, 0});
    o.transform().setEulerAngles({0, 0, 45});
    auto rect = o.addComponent<RectTransform>();
    rect->size = {100, 20};
    // The unrotated box spans 50 to 150 by 90 to 110 and holds this point. Turned by 45 degrees,
    // the 20 high strip would miss it, as the point lies about 28 units off the strip's axis.
    EXPECT_TRUE(rect->contains({145, 105}));
    EXPECT_FALSE(rect->contains({100, 140}));
}

// ---- dispatch -----------------------------------------------------------------------------

class UiTest : public RuntimeTest {
protected:
    GameObject& canvas(const std::string& name, int sortingOrder = 0) {
        auto& o = object(name);
        o.addComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // An element centred at `center` with a RectTransform of `size`.
    GameObject& element(const std::string& name, GameObject& parent, Vector2 center, Vector2 size = {200, 100}) {
        auto& o = object(name, &parent.transform());
        o.transform().setPosition({center.x, center.y, 0});
        o.addComponent<RectTransform>()->size = size;
        return o;
    }
    // The handler copies the name, because the parameter is a reference that may be gone by the
    // time a click arrives. There is no Image here: a Button with a RectTransform catches touches
    // by itself.
    Ref<Button> button(const std::string& name, GameObject& parent, Vector2 center, Vector2 size = {200, 100}) {
        auto b = element(name, parent, center, size).addComponent<Button>();
        b->onClick.add([this, name] { clicks.push_back(name); });
        return b;
    }

    std::vector<std::string> clicks;
};

TEST_F(UiTest, PressAndReleaseOverTheSameButtonClicksOnRelease) {
    auto& c = canvas("HUD");
    button("Play", c, {540, 300});
    input().pointerDown({540, 300});
    step();
    EXPECT_TRUE(clicks.empty()) << "a press alone is no click";
    // The button covers 440 to 640 by 250 to 350, so the pointer moves but stays over it.
    input().pointerMove({600, 320});
    step();
    input().pointerUp({600, 320});
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    step(3);
    EXPECT_EQ(clicks.size(), 1u);
}

// Press and release are both queued before any tick runs, so neither may be lost or cancel the
// other out.
TEST_F(UiTest, TapFedBetweenTwoTicksStillClicks) {
    auto& c = canvas("HUD");
    button("Play", c, {540, 300});
    input().pointerDown({540, 300});
    input().pointerUp({540, 300});
    step(2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

// Three attempts, of which only the last may click: released on another button, pressed on empty
// space, and dragged off but released on the button where the press began.
TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    auto& c = canvas("HUD");
    button("A", c, {200, 300});
    button("B", c, {800, 300});

    input().pointerDown({200, 300});
    step();
    input().pointerUp({800, 300});   // released over another button
    step();
    input().pointerDown({540, 1500});   // pressed on nothing
    step();
    input().pointerUp({200, 300});
    step();
    input().pointerDown({200, 300});
    step();
    input().pointerMove({540, 1500});   // dragged off and back on
    step();
    input().pointerUp({210, 300});
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(UiTest, CancelledPressDoesNotClick) {
    auto& c = canvas("HUD");
    auto b = button("A", c, {200, 300});
    input().pointerDown({200, 300});
    step();
    EXPECT_TRUE(b->isPressed());
    input().cancel();
    step(2);
    EXPECT_FALSE(b->isPressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, TopmostTouchCatchingElementWins) {
    auto& c = canvas("HUD");
    // The parent spans x 240 to 840 and the child 440 to 640, which leaves x = 700 to the parent
    // alone.
    auto& panel = button("Parent", c, {540, 900}, {600, 300})->gameObject();
    button("Child", panel, {540, 900});          // a child is above its parent
    button("Early", c, {540, 1500});
    button("Late", c, {540, 1500});               // later siblings are above earlier ones

    tap({540, 900});
    tap({700, 900});   // outside the child, inside the parent
    tap({540, 1500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Child", "Parent", "Late"}));
}

TEST_F(UiTest, ImagesBlockOrLetThroughByTheirFlags) {
    auto& c = canvas("HUD");
    button("Below", c, {540, 300});
    auto cover = element("Cover", c, {540, 300}, {1080, 600}).addComponent<Image>();

    tap({540, 300});
    EXPECT_TRUE(clicks.empty()) << "a touch-catching image above the button takes the press";
    EXPECT_EQ(rt.service<UiService>().raycast({540, 300}), cover);
    EXPECT_EQ(rt.service<InputService>().touchCount(), 1) << "the game still sees the raw touch";

    // Three separate ways to let the press through: the flag, the component and the whole object.
    // Each is restored before the next is tried, so every tap depends on one switch only.
    cover->raycastTarget = false;
    tap({540, 300});
    cover->raycastTarget = true;
    cover->setEnabled(false);
    tap({540, 300});
    cover->setEnabled(true);
    cover->gameObject().setActive(false);
    tap({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below", "Below", "Below"}));
}

TEST_F(UiTest, DisabledOrInactiveButtonsAreIgnored) {
    auto& c = canvas("HUD");
    button("Below", c, {540, 300});
    auto top = button("Top", c, {540, 300});

    top->setEnabled(false);
    tap({540, 300});
    top->setEnabled(true);
    top->gameObject().setActive(false);
    tap({540, 300});
    top->gameObject().setActive(true);
    // The third tap records nothing at all: Top refuses the click yet still keeps it from Below,
    // which is why three taps leave two entries.
    top->interactable = false;   // still in the way, but no click
    tap({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below", "Below"}));
}

TEST_F(UiTest, ButtonSwitchedOffWhileHeldDoesNotClick) {
    auto& c = canvas("HUD");
    auto b = button("A", c, {540, 300});
    input().pointerDown({540, 300});
    step();
    // The step that follows lets the press be dropped while the button is inactive. It is active
    // again before the release, so only the forgotten press can prevent the click.
    b->gameObject().setActive(false);
    step();
    b->gameObject().setActive(true);
    input().pointerUp({540, 300});
    step();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, PressOnAButtonsChildImageGoesToTheButton) {
    auto& c = canvas("HUD");
    auto& b = button("Buy", c, {540, 300}, {400, 200})->gameObject();
    // The icon is topmost at the tapped point but has no click of its own, so the press has to be
    // passed up to the Button on its parent.
    element("Icon", b, {600, 300}, {50, 50}).addComponent<Image>();
    tap({600, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy"}));
}

TEST_F(UiTest, CanvasSortingOrderDecidesAcrossCanvases) {
    auto& high = canvas("High", 5);
    auto& low = canvas("Low", 0);   // created later, but sorted below
    button("OnHigh", high, {540, 300});
    button("OnLow", low, {540, 300});

    tap({540, 300});
    high.getComponent<Canvas>()->sortingOrder = -1;
    tap({540, 300});
    high.getComponent<Canvas>()->sortingOrder = 0;   // a tie keeps scene order: the later is above
    tap({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnHigh", "OnLow", "OnLow"}));

    auto order = rt.service<UiService>().canvasesInDrawOrder();
    ASSERT_EQ(order.size(), 2u);
    // Draw order runs from back to front, so in a tie the earlier canvas comes first and ends up
    // underneath.
    EXPECT_EQ(order[0]->name(), "High");
}

TEST_F(UiTest, ElementsOutsideACanvasCatchNothing) {
    auto& loose = object("Loose");
    // Stray has all that a working button has in the other tests except a Canvas above it.
    button("Stray", loose, {540, 300});
    tap({540, 300});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(rt.service<UiService>().isOverUi({540, 300}));
}

TEST_F(UiTest, ClickHandlerMayDestroyItsButton) {
    auto& c = canvas("HUD");
    auto b = button("Close", c, {540, 300});
    b->onClick.add([this, b] { rt.destroy(b->gameObject()); });
    tap({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close"}));
    // The reference turns false once its object is destroyed, although this variable still exists,
    // so it can be tested after the handler has run.
    EXPECT_FALSE(b);
    tap({540, 300});
    EXPECT_EQ(clicks.size(), 1u);
}

// Scene text refers to types and fields by these strings, so renaming one here means that scenes
// using the old name no longer match.
TEST_F(RuntimeTest, UiTypesRegisterWithSceneFieldNames) {
    registerUiTypes(rt.registry());
    struct Expect {
        const char* type;
        std::vector<const char*> fields;
    };
    for (const Expect& e : {Expect{"Canvas", {"sortingOrder"}}, Expect{"RectTransform", {"size", "pivot"}},
                            Expect{"Text", {"text", "fontSize", "color", "alignment"}},
                            Expect{"Image", {"color", "raycastTarget"}}, Expect{"Button", {"interactable"}}}) {
        const TypeInfo* info = rt.registry().find(e.type);
        ASSERT_NE(info, nullptr) << e.type;
        for (const char* f : e.fields) EXPECT_NE(info->field(f), nullptr) << e.type << "." << f;
    }
    auto text = object("Label").addComponent<Text>();
    ReadContext ctx;
    // The reader turns an enum value's name into the value, and an unknown name throws instead of
    // falling back to a default.
    rt.registry().find("Text")->field("alignment")->read(*text, Json("Right"), ctx);
    EXPECT_EQ(text->alignment, TextAlignment::Right);
    EXPECT_THROW(rt.registry().find("Text")->field("alignment")->read(*text, Json("Middle"), ctx), FieldError);
}

}  // namespace
