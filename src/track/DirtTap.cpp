/*
 * Adds one step to the particle trigger: an entering object that carries a DirtPart has its patch
 * shown.
 */
#include "track/DirtTap.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "track/DirtPart.h"

void DirtTap::onTriggerEnter(velmora::Collider& other) {
    ParticableTrigger::onTriggerEnter(other);
    if (auto patch = other.gameObject().getComponent<DirtPart>()) patch->setActive();
}
