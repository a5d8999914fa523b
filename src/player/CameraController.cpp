/*
 * Switches between four virtual cameras by priority. Each switch first picks one of two blend
 * times, then attaches cameras to this object or detaches them, and finally sets the priorities.
 * The first camera's follow target passes through _tempFollowSave: setSecondCamera stores it and
 * startCameras hands it back. The offset read in start() is the fixed base for
 * firstCameraMoveOnScale, so start() has to run before that routine does.
 */
#include "player/CameraController.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using namespace velmora;

namespace {
constexpr int LIVE = 2;
constexpr int IDLE = 1;

void detach(const Ref<VirtualCamera>& camera) {
    if (camera) camera->transform().setParent(nullptr, true);
}
}  // namespace

void CameraController::describe(Fields<CameraController>& f) {
    f.required("_firstCamera", &CameraController::_firstCamera)
        .required("_secondCamera", &CameraController::_secondCamera)
        .required("_preFinishCamera", &CameraController::_preFinishCamera)
        .required("_finishCamera", &CameraController::_finishCamera)(
            "_deafaultSwitchPause", &CameraController::_deafaultSwitchPause)("_tubeSwitchPause",
                                                                             &CameraController::_tubeSwitchPause);
}

void CameraController::start() {
    // Read once, so repeated moves start from the same base and do not add up.
    if (_firstCamera) _firstCameraPosition = _firstCamera->followOffset();
    setDefaultSwitchPause();
}

void CameraController::setBlendTime(float seconds) {
    // Looked up on every call, so a change of main camera is picked up at the next switch.
    Ref<Camera> main = Camera::main(gameObject().runtime());
    _brain = main ? main->getComponent<CameraBrain>() : Ref<CameraBrain>();
    if (!_brain) {
        gameObject().runtime().log().warning("CameraController on " + gameObject().name() +
                                             ": the main camera has no CameraBrain; the blend time is not set");
        return;
    }
    _brain->setDefaultBlendTime(seconds);
}

void CameraController::setDefaultSwitchPause() { setBlendTime(_deafaultSwitchPause); }

void CameraController::setTubeSwitchPause() { setBlendTime(_tubeSwitchPause); }

// Mind the order: finish comes before preFinish, so the pre-finish camera's priority is the last
// argument.
void CameraController::setPriorities(int first, int second, int finish, int preFinish) {
    if (_firstCamera) _firstCamera->setPriority(first);
    if (_secondCamera) _secondCamera->setPriority(second);
    if (_finishCamera) _finishCamera->setPriority(finish);
    if (_preFinishCamera) _preFinishCamera->setPriority(preFinish);
}

void CameraController::startCameras() {
    setDefaultSwitchPause();
    // Nothing is saved until the first hand-over, so the opening start keeps the default blend
    // time; a return from the second camera uses the tube one.
    if (_tempFollowSave && _firstCamera) {
        _firstCamera->setFollow(_tempFollowSave);
        setTubeSwitchPause();
    }
    detach(_secondCamera);
    if (_firstCamera) _firstCamera->transform().setParent(&transform(), true);
    setPriorities(LIVE, IDLE, IDLE, IDLE);
}

void CameraController::setSecondCamera() {
    setTubeSwitchPause();
    detach(_firstCamera);
    if (_firstCamera) {
        // Only a real target is saved: a second hand-over in a row must not forget the first one.
        if (Ref<Transform> follow = _firstCamera->follow()) _tempFollowSave = follow;
        // Without a target the first camera stops following while the second is live.
        _firstCamera->setFollow({});
    }
    setPriorities(IDLE, LIVE, IDLE, IDLE);
}

void CameraController::setPreFinishCamera() {
    setDefaultSwitchPause();
    if (_preFinishCamera) _preFinishCamera->transform().setParent(&transform(), true);
    setPriorities(IDLE, IDLE, IDLE, LIVE);
}

void CameraController::setFinishCamera() {
    setTubeSwitchPause();
    detach(_firstCamera);
    if (_firstCamera) _firstCamera->setFollow({});
    detach(_preFinishCamera);
    if (_preFinishCamera) _preFinishCamera->setFollow({});
    detach(_finishCamera);
    setPriorities(IDLE, IDLE, LIVE, IDLE);
}

// With scales 1 to 1.5, a time of 1 and a speed of 10, k is 0.25 at half time, which puts the
// camera 2.5 units beyond the base offset.
Routine CameraController::firstCameraMoveOnScale(float scale1, float scale2, float time, float speed) {
    // Everything the loop needs is taken now: the routine may outlive this director.
    const Vector3 base = _firstCameraPosition;
    const Vector3 dir = base.normalized();
    const Ref<VirtualCamera> body = _firstCamera;
    double t = 0;
    // A time of 0 skips the loop, so t / time never divides by zero and the final offset is set at
    // once.
    while (t + TIME_EPSILON < time) {
        float fraction = clamp01(static_cast<float>(t / time));
        float k = std::max(lerpUnclamped(scale1 - 1, scale2 - 1, fraction), 0.0f);
        if (body) body->setFollowOffset(base + dir * (speed * k));
        t += Time::deltaTime(gameObject().runtime());
        co_await nextFrame();
    }
    // The loop ends before its fraction reaches 1, so this last write lands exactly on scale2.
    if (body) body->setFollowOffset(base + dir * (speed * (scale2 - 1)));
}
