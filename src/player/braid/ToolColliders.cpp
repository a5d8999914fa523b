#include "player/braid/ToolColliders.h"

#include "platform/core/GameObject.h"

using namespace velmora;

std::vector<Ref<SpringBoneColliderGroup>> ToolColliders::groupsOfTool(GameObject& object) {
    return object.getComponentsInChildren<SpringBoneColliderGroup>();
}

void ToolColliders::apply() {
    if (_bone) _bone->colliderGroups = _list;
}
