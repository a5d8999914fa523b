/*
 * Moves its one particle system to the entering object before playing it, so no copies are made.
 */
#include "track/ParticableTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

using namespace velmora;

void ParticableTrigger::onTriggerEnter(Collider& other) {
    if (!_particle) return;
    _particle->transform().setPosition(other.transform().position());
    _particle->play();
}
