/*
 * Takes one entry out of the working copy for each group found, so a group listed twice is still
 * there once afterwards.
 */
#include "player/braid/VRMCollidersLoser.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

using namespace velmora;

void VRMCollidersLoser::onTriggerEnter(Collider& other) {
    if (!beginWith(other)) return;
    for (auto& group : groupsOfTool(other.gameObject())) {
        auto first = std::find(_list.begin(), _list.end(), group);
        if (first != _list.end()) _list.erase(first);
    }
    apply();
}
