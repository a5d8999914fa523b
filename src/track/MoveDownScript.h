#pragma once
// Lowers a piece of scenery once the character has passed: each time the character's body leaves
// this trigger volume, `_moveDownTransform` sinks a further 5 units in world Y over 2 s.
//
//   trigger.addComponent<MoveDownScript>();   // _moveDownTransform set in the scene

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

class MoveDownScript final : public velmora::Component {
public:
    static constexpr float DROP = 5;
    static constexpr float DURATION = 2;

    void onTriggerExit(velmora::Collider& other) override;
    static void describe(velmora::Fields<MoveDownScript>& f);

private:
    velmora::Ref<velmora::Transform> _moveDownTransform;
};
