#pragma once
// A row of bones that trail each other: once turned on, every frame each follower is sent to where
// the bone ahead of it is now, arriving `distance ÷ speed` scaled seconds later. Turning off
// re-links the row, carries out the pending moves at once and restores the saved local positions
// (the front of `_localPositions`: the scene's entries, else those of the first turn-on).
// Moves already carried out are dropped as they land, so a long trail keeps memory flat.
//
//   stack->turnOn(10);    // followers detached, trailing at 10 units/s
//   stack->turnOff();     // row linked again, followers back at their local positions

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"

class StackHairScript final : public velmora::Component {
public:
    void turnOn(float speed);
    void turnOff();
    velmora::Routine setPoitionRoutine(velmora::Ref<velmora::Transform> obj, velmora::Vector3 pos, float dist);

    bool turnedOn() const { return _turnedOn; }
    float speed() const { return _speed; }
    // Delayed moves still waiting.
    int pendingMoves() const { return static_cast<int>(_routines.size()); }
    const std::vector<velmora::Vector3>& localPositions() const { return _localPositions; }

    void update() override;
    static void describe(velmora::Fields<StackHairScript>& f);

private:
    // One delayed move: where the bone goes and when.
    struct Move {
        velmora::Ref<velmora::Transform> bone;
        velmora::Vector3 target;
        velmora::RoutineHandle routine;
    };

    std::vector<velmora::Ref<velmora::Transform>> _bones;
    std::vector<velmora::Vector3> _localPositions;
    std::vector<Move> _routines;
    float _speed = 0;
    bool _turnedOn = false;
};
