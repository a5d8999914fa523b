/*
 * Plays the block's bump as two tweens in a row, both measured from the scale that start() reads
 * from the transform, so start() has to run before scale().
 */
#include "player/braid/BlockScaler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"

using namespace velmora;

void BlockScaler::describe(Fields<BlockScaler>& f) { f("_scale", &BlockScaler::_scale); }

void BlockScaler::start() { _scale = transform().localScale(); }

void BlockScaler::onTriggerExit(Collider& other) {
    if (other.gameObject().getComponent<PlayerController>()) scale();
}

void BlockScaler::scale() {
    if (auto collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
    // A block at rest at (2, 1, 1) peaks at (2.4, 1.2, 1).
    const Vector3 rest = _scale;
    Ref<Transform> block(transform());
    Runtime& rt = gameObject().runtime();
    // The shrink starts from the growth's completion, so the callback holds copies of `block` and
    // `rest` and does not need the component by then.
    tween::scale(rt, block, Vector3{rest.x * BUMP, rest.y * BUMP, rest.z}, HALF_TIME).onComplete([&rt, block, rest] {
        tween::scale(rt, block, rest, HALF_TIME);
    });
}
