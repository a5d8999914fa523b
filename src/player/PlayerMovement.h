#pragma once
// Carries the character through a level. Once started it moves its own object along world +Z at
// `_movementSpeed` (or up along world +Y at `_finishSpeed` in finish mode) every frame, and turns
// the rotating part at once to face the joystick: down is yaw 360, right 90, up 180, left 270;
// a released joystick keeps the last facing. It also owns the braid chain's gravity y and z
// (never x) as the run starts, stops and enters the finish, and the two tube poses.
//
//   movement->setJoystick(stick);
//   movement->startMove();        // gravity back to the running values, motion on
//   movement->stop();             // gravity y and z to 0, motion off

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/services/Joystick.h"
#include "platform/springbone/SpringBone.h"

class PlayerMovement : public velmora::Component {
public:
    void setJoystick(velmora::Ref<velmora::Joystick> joystick);
    void startMove();
    void stop();
    // Rotating part back to its start rotation, inner body down, both over 0.1 s.
    void setReadyForTube();
    // Inner body back up over 0.1 s.
    void setOffTube();
    void speedUp();
    void setOnFinish();
    void setOnFinishZ();

    float getSpeed() const { return _movementSpeed; }
    void setSpeed(float newValue) { _movementSpeed = newValue; }
    float getSmooth() const { return _inputSmoothTime; }
    void setSmooth(float newValue) { _inputSmoothTime = newValue; }
    float getRotateSpeed() const { return _rotatingSpeed; }
    void setRotateSpeed(float newValue) { _rotatingSpeed = newValue; }

    // The joystick direction's yaw in degrees (90 right, 180 up, 270 left, 360 down), or a
    // negative value when the direction is too short to turn by.
    static float yawFor(velmora::Vector2 direction);

    bool canMove() const { return _canMove; }
    bool rotatingMode() const { return _rotatingMode; }
    float yGravity() const { return Y_gravity; }
    velmora::Ref<velmora::Transform> insidePlayer() const { return _insidePlayer; }
    velmora::Ref<velmora::SpringBone> bone() const { return _bone; }

    void start() override;
    void update() override;

    static void describe(velmora::Fields<PlayerMovement>& f);

private:
    void setGravityY(float y);
    void setGravityZ(float z);

    float _movementSpeed = 10;
    float _inputSmoothTime = 0;
    velmora::Ref<velmora::Transform> _rotatingObject;
    float _rotatingSpeed = 0;
    velmora::Ref<velmora::SpringBone> _bone;
    float Z_gravity = 0;
    float Y_gravity = 0;
    velmora::Ref<velmora::Transform> _insidePlayer;
    float _finishSpeed = 5;
    velmora::Vector3 _startRotation;
    velmora::Ref<velmora::Joystick> _joystick;
    bool _canMove = false;
    bool _rotatingMode = true;
};
