#pragma once
// A tube carries an object along its Bézier path at `_speed`, starting from the path point nearest
// to the object, and invokes `onTubeMoveComplete` one frame after putting it at the end (the ride
// stops `VERY_SMALL_NUMBER` short of the path's length). Only the first ride counts: the tube's
// first collider goes off when a ride starts and stays off. The roll about the direction of travel
// is dropped. A tube whose speed is not positive never completes; it warns when it is loaded.
//
//   tube->moveObjectAlongTubePath(player->transform());
//   tube->onTubeMoveComplete.add(player, &PlayerController::TubeComplete);

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/path/PathCreator.h"
#include "platform/routine/Routine.h"

class Tube final : public velmora::Component {
public:
    static constexpr float VERY_SMALL_NUMBER = 0.0001f;

    // Invoked once when a ride ends, with this tube.
    velmora::Event<Tube*> onTubeMoveComplete;

    void moveObjectAlongTubePath(velmora::Ref<velmora::Transform> objectTransform);
    float getSpeed() const { return _speed; }
    float currentDistance() const { return _currDistanse; }
    velmora::Ref<velmora::PathCreator> tubePath() const { return _tubePath; }

    void awake() override;
    static void describe(velmora::Fields<Tube>& f);

private:
    velmora::Routine moveObjectAlongTubeRoutie(velmora::Ref<velmora::Transform> objectTransform);

    velmora::Ref<velmora::PathCreator> _tubePath;
    float _speed = 0;
    float _currDistanse = 0;
};
