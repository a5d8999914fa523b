#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraSystem.h"
#include "platform/core/Runtime.h"

namespace velmora {

void VirtualCamera::describe(Fields<VirtualCamera>& f) {
    f("priority", &VirtualCamera::_priority)("follow", &VirtualCamera::_follow)("lookAt", &VirtualCamera::_lookAt)(
        "followOffset", &VirtualCamera::_followOffset);
}

void VirtualCamera::setPriority(int priority) {
    if (priority == _priority) return;
    _priority = priority;
    // A camera that is not live takes a fresh serial as it goes live.
    if (isActiveAndEnabled()) _activationSerial = gameObject().runtime().service<CameraSystem>().nextSerial();
}

void VirtualCamera::onEnable() {
    auto& system = gameObject().runtime().service<CameraSystem>();
    _activationSerial = system.nextSerial();
    system.add(*this);
}

void VirtualCamera::onDisable() { gameObject().runtime().service<CameraSystem>().remove(*this); }

void VirtualCamera::updatePlacement() {
    Transform& t = transform();
    if (_follow) t.setPosition(_follow->position() + _followOffset);
    if (_lookAt) {
        Vector3 dir = _lookAt->position() - t.position();
        // Standing on the target leaves no direction to face: keep the last rotation.
        if (dir.sqrLength() > 1e-10f) t.setRotation(Quaternion::lookRotation(dir.normalized()));
    }
}

Vector3 VirtualCamera::position() const { return transform().position(); }
Quaternion VirtualCamera::rotation() const { return transform().rotation(); }

}  // namespace velmora
