/*
 * Starts a downward tween on a separate piece of scenery when the character's body leaves the
 * trigger.
 */
#include "track/MoveDownScript.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"

using namespace velmora;

void MoveDownScript::describe(Fields<MoveDownScript>& f) {
    f.required("_moveDownTransform", &MoveDownScript::_moveDownTransform);
}

void MoveDownScript::onTriggerExit(Collider& other) {
    if (!_moveDownTransform || !other.gameObject().getComponent<PlayerController>()) return;
    // Counted from the height at the moment of exit: from y 2 the target is -3.
    tween::moveY(gameObject().runtime(), _moveDownTransform, _moveDownTransform->position().y - DROP, DURATION);
}
