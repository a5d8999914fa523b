#include "platform/services/Joystick.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiService.h"

namespace velmora {

namespace {
// Moves a screen element to a point, keeping its depth.
void place(Transform& t, Vector2 p) { t.setPosition({p.x, p.y, t.position().z}); }

Vector2 clampLength(Vector2 v, float maxLength) { return v.length() > maxLength ? v.normalized() * maxLength : v; }
}  // namespace

Vector2 Joystick::direction() const {
    if (!isHeld()) return {};
    // A range of zero or less would divide by nothing: any drag then counts as full tilt.
    if (handleRange <= 0) return _offset.normalized();
    return clampLength(_offset / handleRange, 1);
}

void Joystick::onPointerDown(const PointerEventData& e) {
    if (_held) return;   // one finger steers; a second one on the area changes nothing
    _held = true;
    _fingerId = e.fingerId;
    _origin = e.position;
    _offset = {};
    if (base) {
        base->gameObject().setActive(true);
        place(*base, _origin);
    }
    if (handle) place(*handle, _origin);
}

void Joystick::onPointerDrag(const PointerEventData& e) {
    if (ownFinger(e)) moveTo(e.position);
}

void Joystick::onPointerUp(const PointerEventData& e) {
    if (!ownFinger(e)) return;
    moveTo(e.position);
    release();
}

void Joystick::onPointerCancel(const PointerEventData& e) {
    if (ownFinger(e)) release();
}

bool Joystick::ownFinger(const PointerEventData& e) const { return _held && e.fingerId == _fingerId; }

void Joystick::moveTo(Vector2 finger) {
    _offset = finger - _origin;
    if (handle) place(*handle, _origin + clampLength(_offset, std::max(handleRange, 0.0f)));
}

void Joystick::release() {
    _held = false;
    _offset = {};
    if (handle) place(*handle, _origin);
    if (base) base->gameObject().setActive(false);
}

void Joystick::awake() { UiService::ensure(gameObject().runtime()); }

void Joystick::onEnable() { release(); }

void Joystick::start() { release(); }

void Joystick::onDisable() {
    // The hierarchy is being switched off around us: only forget the finger.
    _held = false;
    _offset = {};
}

void Joystick::describe(Fields<Joystick>& f) {
    f("handleRange", &Joystick::handleRange)("base", &Joystick::base)("handle", &Joystick::handle);
}

void registerJoystickTypes(TypeRegistry& registry) { registry.addComponent<Joystick>("Joystick"); }

}  // namespace velmora
