/*
 * Collects the bodies and colliders once, in awake, and the other methods work on those two lists.
 * Parts added later are neither switched nor pushed.
 */
#include "framework/components/RagDoll.h"

#include "platform/core/GameObject.h"

namespace RoruzaVIRovudarodizor {

void RagDoll::awake() {
    _rigidbodies = getComponentsInChildren<velmora::Rigidbody>();
    _colliders = getComponentsInChildren<velmora::Collider>();
}

void RagDoll::SetRagdollActive(bool active) {
    // Parts destroyed since creation (a limb cut off) are skipped.
    for (auto& collider : _colliders)
        if (collider) collider->setEnabled(active);
    for (auto& body : _rigidbodies) {
        if (!body) continue;
        body->detectCollisions = active;
        // A kinematic body does not respond to forces, so activate the rag-doll before calling
        // AddForce.
        body->isKinematic = !active;
    }
}

void RagDoll::AddForce(velmora::Vector3 force) {
    for (auto& body : _rigidbodies)
        if (body) body->addForce(force, velmora::ForceMode::VelocityChange);
}

}  // namespace RoruzaVIRovudarodizor
