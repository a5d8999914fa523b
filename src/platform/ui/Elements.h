#pragma once
// Screen elements: the overlay canvas, labels, images and buttons.
//
// A `Canvas` on a root object makes it a screen overlay: the world position of every object
// below it is in screen pixels. Canvases are drawn and hit in `sortingOrder` (higher on top; equal
// orders keep scene order, later on top); inside a canvas the hierarchy order holds: a child is
// above its parent and later siblings are above earlier ones. A canvas below another canvas is
// part of the outer one.
//
// Touch-catching elements are enabled `Image`s with `raycastTarget` and enabled pointer handlers
// (a `Button`, the joystick) on active objects with a `RectTransform`. A press goes to the topmost
// one under the finger across canvases; the handler that receives it is the first pointer handler
// on that object or its parents. A press that hits nothing touch-catching falls through: the game
// still sees every raw touch through `Input`.
//
//   auto& canvasObject = rt.createObject("HUD");
//   canvasObject.addComponent<Canvas>();
//   auto& play = rt.createObject("Play");
//   play.transform().setParent(&canvasObject.transform(), false);
//   play.addComponent<RectTransform>()->size = {400, 160};
//   play.addComponent<Button>()->onClick.add(this, &Menu::startPlay);

#include <span>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace velmora {

// What a pointer handler is told about its finger.
struct PointerEventData {
    int fingerId = 0;
    Vector2 position;        // where the finger is now
    Vector2 pressPosition;   // where it went down
    // On release: the finger lifted over the element that took the press (its topmost
    // touch-catching element resolves to the same handler).
    bool releasedOverTarget = false;
};

// Implemented by components that take presses (buttons, the joystick). The handler keeps the
// finger from its press until the release or cancel, wherever the finger goes.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEventData& e) = 0;
    virtual void onPointerDrag(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData& e) = 0;
    // The touch was cancelled. A handler whose object goes inactive while held resets itself in
    // onDisable; the dispatch then drops the finger without calling it.
    virtual void onPointerCancel(const PointerEventData&) {}
};

// Marks a root object as a screen overlay.
class Canvas : public Component {
public:
    int sortingOrder = 0;   // higher is drawn and hit on top

    void awake() override;
    static void describe(Fields<Canvas>& f);
};

enum class TextAlignment { Left, Center, Right };
// Names used in scene files ("Left", "Center", "Right").
std::span<const char* const> velmoraEnumNames(TextAlignment);

// A label on the screen, laid out inside its object's RectTransform when it has one.
class Text : public Component {
public:
    std::string text;
    int fontSize = 36;      // pixels
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Center;

    static void describe(Fields<Text>& f);
};

// A coloured rectangle (its object's RectTransform); catches touches while enabled and
// `raycastTarget` is set. A `sprite` names a picture the front end draws in the rectangle,
// multiplied by `color`; without one (or with a name it has no picture for) the rectangle is plain.
class Image : public Component {
public:
    Color color = Color::white();
    std::string sprite;
    bool raycastTarget = true;   // intercepts presses aimed at elements below it

    void awake() override;
    static void describe(Fields<Image>& f);
};

// Clicked when a press and its release both land on it. A button that is not `interactable`
// still catches touches (nothing below it is pressed) but does not click.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    Event<> onClick;

    // Presses and releases come from the UI dispatch.
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerCancel(const PointerEventData& e) override;
    // True between a press on the button and its release.
    bool isPressed() const { return _pressed; }

    void awake() override;
    void onDisable() override;
    static void describe(Fields<Button>& f);

private:
    bool _pressed = false;
};

}  // namespace velmora
