#pragma once
// An on-screen dynamic joystick.
//
// The joystick's area is its object's RectTransform (it catches touches there like a button).
// When a finger goes down in the area, the `base` object is shown and moved to the finger; the
// `handle` follows the drag, at most `handleRange` pixels from the base. `direction()` is the
// drag offset divided by `handleRange`, clamped to length 1; it reads (0, 0) while no finger
// holds it and while the joystick's object is inactive. Releasing (or cancelling, or the object
// going inactive) hides the base again; the base starts hidden. Game code shows and hides the
// whole joystick by its object.
//
//   auto stick = rt.findObjectOfType<Joystick>();
//   Vector2 d = stick ? stick->direction() : Vector2{};
//
// In a scene file: "Joystick": {"handleRange": 150, "base": "<base id>", "handle": "<handle id>"}.

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Elements.h"

namespace velmora {

class Joystick : public Component, public PointerHandler {
public:
    float handleRange = 150;   // pixels from the base at which the direction reaches length 1
    Ref<Transform> base;       // shown at the finger while held
    Ref<Transform> handle;     // follows the finger within handleRange of the base

    // Drag offset / handleRange, clamped to length 1; (0, 0) when released or inactive.
    Vector2 direction() const;
    float horizontal() const { return direction().x; }
    float vertical() const { return direction().y; }
    // A finger holds the joystick.
    bool isHeld() const { return _held && isActiveAndEnabled(); }

    void onPointerDown(const PointerEventData& e) override;
    void onPointerDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerCancel(const PointerEventData& e) override;

    void awake() override;
    // The base is hidden on enable and again before the first frame (code that builds a
    // joystick sets `base` after adding it).
    void onEnable() override;
    void start() override;
    void onDisable() override;
    static void describe(Fields<Joystick>& f);

private:
    bool ownFinger(const PointerEventData& e) const;
    void moveTo(Vector2 finger);
    void release();
    bool _held = false;
    int _fingerId = 0;  // the finger that holds it
    Vector2 _origin;   // where the finger went down (the base's place)
    Vector2 _offset;   // finger − origin, not clamped
};

// Registers Joystick for scene files.
void registerJoystickTypes(TypeRegistry& registry);

}  // namespace velmora
