/*
 * Appends the tool's groups to the working copy between beginWith() and apply(), without looking
 * for duplicates.
 */
#include "player/braid/VRMCollidersCollector.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

using namespace velmora;

void VRMCollidersCollector::onTriggerEnter(Collider& other) {
    if (!beginWith(other)) return;
    for (auto& group : groupsOfTool(other.gameObject())) _list.push_back(group);
    apply();
}
