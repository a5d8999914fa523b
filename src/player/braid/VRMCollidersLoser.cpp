#include "player/braid/VRMCollidersLoser.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "track/Tool.h"

using namespace velmora;

void VRMCollidersLoser::onTriggerEnter(Collider& other) {
    if (!other.gameObject().getComponent<Tool>()) return;
    if (!_bone) {
        Debug::logWarning(gameObject().name() + ": no spring-bone chain to take the tool's collider groups from");
        return;
    }
    _list = _bone->colliderGroups;
    for (auto& group : groupsOfTool(other.gameObject())) {
        auto first = std::find(_list.begin(), _list.end(), group);
        if (first != _list.end()) _list.erase(first);
    }
    apply();
}
