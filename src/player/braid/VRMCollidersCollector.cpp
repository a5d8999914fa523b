#include "player/braid/VRMCollidersCollector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "track/Tool.h"

using namespace velmora;

void VRMCollidersCollector::onTriggerEnter(Collider& other) {
    if (!other.gameObject().getComponent<Tool>()) return;
    if (!_bone) {
        Debug::logWarning(gameObject().name() + ": no spring-bone chain to add the tool's collider groups to");
        return;
    }
    _list = _bone->colliderGroups;
    for (auto& group : groupsOfTool(other.gameObject())) _list.push_back(group);
    apply();
}
