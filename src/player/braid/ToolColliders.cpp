/*
 * Gives the tool volumes a read, edit and write-back cycle: beginWith() fills `_list`, the derived
 * class edits it, and apply() hands it to the chain.
 */
#include "player/braid/ToolColliders.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "track/Tool.h"

using namespace velmora;

std::vector<Ref<SpringBoneColliderGroup>> ToolColliders::groupsOfTool(GameObject& object) {
    return object.getComponentsInChildren<SpringBoneColliderGroup>();
}

bool ToolColliders::beginWith(Collider& other) {
    if (!other.gameObject().getComponent<Tool>()) return false;
    if (!_bone) {
        Debug::logWarning(gameObject().runtime(),
                          gameObject().name() + ": no spring-bone chain whose collider groups a tool could change");
        return false;
    }
    // Copying afresh on each entry keeps what other components have changed in the chain since the
    // last one.
    _list = _bone->colliderGroups;
    return true;
}

void ToolColliders::apply() {
    if (_bone) _bone->colliderGroups = _list;
}
