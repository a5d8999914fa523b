/*
 * Gives the screen elements their scene-file fields and the button its click logic. Canvas, Image
 * and Button each ask for the UI dispatch as they wake, so a scene holding one of them has its
 * presses delivered.
 */
#include "platform/ui/Elements.h"

#include "platform/core/Runtime.h"
#include "platform/ui/UiService.h"

namespace velmora {

std::span<const char* const> velmoraEnumNames(TextAlignment) {
    // Same order as the enumerators, so index 2 is Right; static, because the returned span only
    // points at the array.
    static constexpr const char* NAMES[] = {"Left", "Center", "Right"};
    return NAMES;
}

void Canvas::awake() { UiService::ensure(gameObject().runtime()); }

void Canvas::describe(Fields<Canvas>& f) { f("sortingOrder", &Canvas::sortingOrder); }

void Text::describe(Fields<Text>& f) {
    f("text", &Text::text)("fontSize", &Text::fontSize)("color", &Text::color)("alignment", &Text::alignment);
}

void Image::awake() { UiService::ensure(gameObject().runtime()); }

void Image::describe(Fields<Image>& f) {
    f("color", &Image::color)("raycastTarget", &Image::raycastTarget)("sprite", &Image::sprite);
}

void Button::onPointerDown(const PointerEventData&) { _pressed = interactable; }

void Button::onPointerUp(const PointerEventData& e) {
    const bool click = _pressed && interactable && e.releasedOverTarget;
    // Cleared before the listeners run, so one that checks isPressed finds the press already over.
    _pressed = false;
    if (click) onClick.invoke();
}

void Button::onPointerCancel(const PointerEventData&) { _pressed = false; }

void Button::awake() { UiService::ensure(gameObject().runtime()); }

void Button::onDisable() { _pressed = false; }

void Button::describe(Fields<Button>& f) { f("interactable", &Button::interactable); }

}  // namespace velmora
