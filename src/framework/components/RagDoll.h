#pragma once
// Switches a character between animated and rag-doll: the rigid bodies and colliders on the
// object and below it (active ones, collected at creation) are made physical or inert together.
//
//   ragDoll->SetRagdollActive(true);
//   ragDoll->AddForce({0, 3, -2});    // a velocity change for every body, mass ignored

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace RoruzaVIRovudarodizor {

class RagDoll : public velmora::Component {
public:
    // Active: colliders enabled, bodies detect collisions and are not kinematic; inactive: the opposite.
    void SetRagdollActive(bool active);
    // Adds `force` to every collected body as an immediate change of velocity.
    void AddForce(velmora::Vector3 force);

    void awake() override;

private:
    std::vector<velmora::Ref<velmora::Rigidbody>> _rigidbodies;
    std::vector<velmora::Ref<velmora::Collider>> _colliders;
};

}  // namespace RoruzaVIRovudarodizor
