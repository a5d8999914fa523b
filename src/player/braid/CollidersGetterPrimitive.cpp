/*
 * Filters the collider groups found at start by distance and hands the result to the spring-bone
 * chain. start() gathers the groups, makes a first check and then leaves the repeats to the
 * routine.
 */
#include "player/braid/CollidersGetterPrimitive.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

using namespace velmora;

void CollidersGetterPrimitive::describe(Fields<CollidersGetterPrimitive>& f) {
    f.required("_bone", &CollidersGetterPrimitive::_bone)("_pause", &CollidersGetterPrimitive::_pause)(
        "_distance", &CollidersGetterPrimitive::_distance)("lastPos", &CollidersGetterPrimitive::lastPos);
}

void CollidersGetterPrimitive::start() {
    _colliders = gameObject().runtime().findObjectsOfType<SpringBoneColliderGroup>();
    checkForColliders();
    startRoutine(checkCollidersRoutine());
}

Routine CollidersGetterPrimitive::checkCollidersRoutine() {
    while (true) {
        co_await wait(_pause);
        checkForColliders();
    }
}

void CollidersGetterPrimitive::checkForColliders() {
    const Vector3 p = transform().position();
    // The length is squared, so 1e-10 stands for a move of 0.00001 units; smaller drifts do not
    // rebuild the list.
    if ((p - lastPos).sqrLength() < 1e-10f) return;
    if (!_bone) {
        Debug::logWarning(gameObject().runtime(),
                          gameObject().name() + ": no spring-bone chain to give the nearby collider groups");
        // `lastPos` is left alone here, so the next check tries again instead of taking this
        // position as done.
        return;
    }
    std::vector<Ref<SpringBoneColliderGroup>> nearby;
    nearby.reserve(_colliders.size());
    // Groups destroyed since start() leave empty refs, which are skipped.
    for (const auto& group : _colliders)
        if (group && Vector3::distance(group->transform().position(), p) < _distance) nearby.push_back(group);
    _bone->colliderGroups = std::move(nearby);
    lastPos = p;
}
