#pragma once
// Keeps the braid's spring-bone chain colliding only with the collider groups near this object:
// every `_pause` scaled seconds, if the object has moved since the last rebuild, the chain's list
// becomes the groups strictly closer than `_distance`, in scene order. The groups are gathered
// once, at start.
//
//   getter->checkForColliders();   // nothing happens while the object stays at lastPos

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/routine/Routine.h"
#include "platform/springbone/SpringBone.h"

class CollidersGetterPrimitive final : public velmora::Component {
public:
    // This object's world position at the last check that changed the list.
    velmora::Vector3 lastPos;

    void checkForColliders();
    velmora::Routine checkCollidersRoutine();

    const std::vector<velmora::Ref<velmora::SpringBoneColliderGroup>>& colliders() const { return _colliders; }

    void start() override;
    static void describe(velmora::Fields<CollidersGetterPrimitive>& f);

private:
    velmora::Ref<velmora::SpringBone> _bone;
    float _pause = 3;
    float _distance = 20;
    std::vector<velmora::Ref<velmora::SpringBoneColliderGroup>> _colliders;
};
