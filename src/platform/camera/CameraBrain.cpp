#include "platform/camera/CameraBrain.h"

#include "platform/camera/CameraSystem.h"
#include "platform/core/Runtime.h"

namespace velmora {

float cameraBlendCurve(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

void CameraBrain::describe(Fields<CameraBrain>& f) { f("defaultBlendTime", &CameraBrain::_defaultBlendTime); }

void CameraBrain::onEnable() { gameObject().runtime().service<CameraSystem>().add(*this); }
void CameraBrain::onDisable() { gameObject().runtime().service<CameraSystem>().remove(*this); }

float CameraBrain::blendProgress() const {
    if (!_blending || _blendDuration <= 0) return 1;
    return clamp01(_blendElapsed / _blendDuration);
}

void CameraBrain::step(float deltaTime) {
    Transform& self = transform();
    Ref<VirtualCamera> best = gameObject().runtime().service<CameraSystem>().highestPriority();

    // Compared by handle, so a live camera that was destroyed counts as a change to none.
    if (best.controlBlock() != _live.controlBlock()) {
        _live = best;
        if (_live) {
            // The first camera ever seen, or no blend time: stand on it at once.
            _blending = _seenCamera && _defaultBlendTime > 0;
            _seenCamera = true;
            _blendDuration = _defaultBlendTime;
            _blendElapsed = 0;
            _fromPosition = self.position();
            _fromRotation = self.rotation();
        } else {
            _blending = false;
        }
        liveCameraChanged.invoke(_live.get());
        // A subscriber may have destroyed or disabled this brain or the new camera; the next
        // step picks again.
        if (!isActiveAndEnabled() || (_live && !_live->isActiveAndEnabled())) return;
    } else if (_blending) {
        _blendElapsed += deltaTime;
    }

    if (!_live) return;
    Vector3 toPosition = _live->position();
    Quaternion toRotation = _live->rotation();
    if (_blending && _blendElapsed + 1e-5f < _blendDuration) {
        float k = cameraBlendCurve(_blendElapsed / _blendDuration);
        self.setPosition(Vector3::lerp(_fromPosition, toPosition, k));
        self.setRotation(Quaternion::slerp(_fromRotation, toRotation, k));
        return;
    }
    _blending = false;
    self.setPosition(toPosition);
    self.setRotation(toRotation);
}

}  // namespace velmora
