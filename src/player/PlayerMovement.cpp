/*
 * Moves the character each frame, turns its rotating part to the joystick and sets the braid
 * bone's gravity to suit. One flag gates all per-frame work, and another chooses between running
 * forward and rising at the finish. start() saves the bone's y gravity and the start rotation,
 * which later calls restore, so it has to run before startMove(), stop() or setReadyForTube().
 */
#include "player/PlayerMovement.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

using namespace velmora;

namespace {
constexpr float TUBE_POSE_TIME = 0.1f;
constexpr float FINISH_GRAVITY_Z = -3;
constexpr float MIN_STICK = 0.001f;
}  // namespace

void PlayerMovement::describe(Fields<PlayerMovement>& f) {
    f("_movementSpeed", &PlayerMovement::_movementSpeed)("_inputSmoothTime", &PlayerMovement::_inputSmoothTime)
        .required("_rotatingObject", &PlayerMovement::_rotatingObject)("_rotatingSpeed",
                                                                       &PlayerMovement::_rotatingSpeed)
        .required("_bone", &PlayerMovement::_bone)("Z_gravity", &PlayerMovement::Z_gravity)
        .required("_insidePlayer", &PlayerMovement::_insidePlayer)("_finishSpeed", &PlayerMovement::_finishSpeed);
}

void PlayerMovement::start() {
    if (_rotatingObject) _startRotation = _rotatingObject->localEulerAngles();
    // Taken from the bone while it still holds its scene value; stop() overwrites that with 0.
    if (_bone) Y_gravity = _bone->gravityDir.y;
}

// Real results lie above 0 and up to 360, so -1 cannot be mistaken for a yaw. For (1, 0) the
// cosine is 0 and the yaw 90; for (-1, 0) it is 360 - 90 = 270.
float PlayerMovement::yawFor(Vector2 direction) {
    float length = direction.length();
    if (length <= MIN_STICK) return -1;
    // Unsigned angle to straight down (0, −1): acos of the normalised dot product.
    float cosine = std::clamp(-direction.y / length, -1.0f, 1.0f);
    // The clamp above matters here: rounding could push the cosine just past 1, where acos gives
    // NaN.
    float angle = std::acos(cosine) * RAD_TO_DEG;
    return direction.x > 0 ? angle : 360 - angle;
}

void PlayerMovement::update() {
    if (!_canMove) return;
    float dt = Time::deltaTime(gameObject().runtime());
    // Speeds are units per second: 10 at a frame time of 0.02 s moves 0.2.
    Vector3 step = _rotatingMode ? Vector3::forward() * (_movementSpeed * dt) : Vector3::up() * (_finishSpeed * dt);
    transform().setPosition(transform().position() + step);

    if (!_joystick || !_rotatingObject) return;
    float yaw = yawFor(_joystick->direction());
    if (yaw < 0) return;
    // Only the yaw is replaced; the tilt in x and z is kept.
    Vector3 e = _rotatingObject->localEulerAngles();
    _rotatingObject->setLocalRotation(Quaternion::euler(e.x, yaw, e.z));
}

void PlayerMovement::setJoystick(Ref<Joystick> joystick) { _joystick = std::move(joystick); }

void PlayerMovement::setGravityY(float y) {
    if (_bone) _bone->gravityDir.y = y;
}

void PlayerMovement::setGravityZ(float z) {
    if (_bone) _bone->gravityDir.z = z;
}

void PlayerMovement::startMove() {
    setGravityY(Y_gravity);
    setGravityZ(Z_gravity);
    _canMove = true;
}

void PlayerMovement::stop() {
    setGravityZ(0);
    setGravityY(0);
    _canMove = false;
}

void PlayerMovement::setReadyForTube() {
    if (_rotatingObject)
        tween::rotateLocal(gameObject().runtime(), _rotatingObject, Quaternion::euler(_startRotation), TUBE_POSE_TIME);
    if (_insidePlayer) tween::moveLocalY(gameObject().runtime(), _insidePlayer, 0, TUBE_POSE_TIME);
}

void PlayerMovement::setOffTube() {
    if (_insidePlayer) tween::moveLocalY(gameObject().runtime(), _insidePlayer, 1, TUBE_POSE_TIME);
}

// Lasting and cumulative: each call doubles the current speed, which setOnFinish() also divides
// by.
void PlayerMovement::speedUp() { _movementSpeed *= 2; }

// Adds to the bone's present y gravity, not the saved one. With Z_gravity -2, finish speed 5 and
// movement speed 10 the factor is 1, so y drops by 2.
void PlayerMovement::setOnFinish() {
    if (_bone) _bone->gravityDir.y += Z_gravity * (2 * _finishSpeed / _movementSpeed);
    _rotatingMode = false;
    setGravityZ(FINISH_GRAVITY_Z);
}

void PlayerMovement::setOnFinishZ() { setGravityZ(FINISH_GRAVITY_Z); }
