#pragma once
// Plays like a person would, by feeding touches: a tap in the middle of the screen shortly after
// every scene load (it dismisses the tap-to-play overlay), then a finger that sweeps left and right
// across the lower part of the screen, where the steering joystick sits.
//
//   Autoplay autoplay(rt);        // with --autoplay
//   loop: rt.tick(dt); autoplay.afterTick();

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace velmora::app {

class Autoplay {
public:
    explicit Autoplay(Runtime& rt);
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;
    ~Autoplay();

    // Once per frame, after the tick: feeds what the next tick should see.
    void afterTick();

    static constexpr double TAP_AFTER = 1.2;       // seconds after a scene load
    static constexpr double STEER_AFTER = 2.0;
    static constexpr float STEER_Y = 420;           // logical pixels
    static constexpr float STEER_REACH = 220;
    static constexpr double STEER_PERIOD = 2.5;     // seconds for one sweep there and back

private:
    enum class Stage { Waiting, Tapped, Steering };
    Runtime& _rt;
    InputService& _input;
    EventToken _token = 0;
    double _loadedAt = 0;
    Stage _stage = Stage::Waiting;
};

}  // namespace velmora::app
