/*
 * Computes world values by walking up the parent links and turns world values back into local ones
 * through the parent. The same links carry the watched counts: each transform knows how many
 * watched components sit at or below it, so an unwatched branch skips move reporting altogether.
 * Changing the parent therefore has to keep the links, the counts, the owning scene and the active
 * state in step, and the order of steps in setParent matters.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/MovedTransforms.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace velmora {

// Divides per axis and gives 0 where the divisor is almost 0, so a parent flattened to scale 0
// yields 0 rather than infinity or NaN.
static Vector3 safeDivide(Vector3 a, Vector3 b) {
    auto d = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    return _parent->transformPoint(_localPosition);
}

Quaternion Transform::rotation() const {
    Quaternion q = _localRotation;
    for (Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent) s = Vector3::scale(p->_localScale, s);
    return s;
}

Vector3 Transform::transformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::scale(lossyScale(), local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    return safeDivide(rotation().inverse() * (world - position()), lossyScale());
}

void Transform::setPosition(Vector3 world) {
    _localPosition = _parent ? _parent->inverseTransformPoint(world) : world;
    noteMoved();
}

void Transform::setRotation(Quaternion world) {
    _localRotation = (_parent ? _parent->rotation().inverse() * world : world).normalized();
    noteMoved();
}

Transform::~Transform() {
    // The list must drop its entry before this object goes, or it would keep a dangling reference.
    if (_movedSlot >= 0 && _moved) _moved->forget(_movedSlot);
}

void Transform::listMoved() {
    if (_moved) _moved->add(*this);
}

void Transform::countWatchedUp(int delta, MovedTransforms* list) {
    for (Transform* t = this; t; t = t->_parent) {
        t->_watchedBelow += delta;
        // A null list leaves the pointer alone, so a transform that is no longer watched but still
        // listed can find its list in the destructor.
        if (list) t->_moved = list;
    }
}

void Transform::unlinkFromParent() {
    if (!_parent) return;
    std::erase(_parent->_children, this);
    // The old ancestors lose the whole subtree's count at once, 3 for a branch with three watched
    // components. This transform keeps its own count, which setParent then adds to the new
    // ancestors.
    if (_watchedBelow > 0) _parent->countWatchedUp(-_watchedBelow, nullptr);
    _parent = nullptr;
    if (Runtime* rt = gameObject()._runtime) rt->hierarchyChanged();
}

void Transform::watch(MovedTransforms& list) {
    ++_watchedHere;
    countWatchedUp(1, &list);
}

void Transform::unwatch() {
    // A surplus call is ignored, which keeps the counts from going negative.
    if (_watchedHere == 0) return;
    --_watchedHere;
    countWatchedUp(-1, nullptr);
}

void Transform::lookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 dir = worldTarget - position();
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(dir, up));
}

int Transform::siblingIndex() const {
    if (!_parent) return 0;
    auto& c = _parent->_children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform* Transform::find(const std::string& childName) const {
    for (Transform* c : _children)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

void Transform::moveSubtreeToScene(GameObject& o, Scene& target) {
    Scene* from = o.scene();
    if (from && from != &target) target.put(from->take(o));
    for (Transform* c : o.transform().children()) moveSubtreeToScene(c->gameObject(), target);
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == _parent) return;
    // isChildOf is true for the object itself, so it cannot become its own parent either. A cycle
    // would make every walk up the parents endless. Refusing before anything is unlinked leaves
    // the hierarchy as it was.
    if (parent && parent->isChildOf(*this)) {
        Debug::logError(gameObject().runtime(), "'" + gameObject().name() + "' cannot be placed under its own child");
        return;
    }
    GameObject& go = gameObject();
    bool wasActive = go.activeInHierarchy();
    // The world values are read before unlinking because they are computed through the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    unlinkFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        if (Runtime* rt = go._runtime) rt->hierarchyChanged();
        if (_watchedBelow > 0) parent->countWatchedUp(_watchedBelow, _moved);
        if (Scene* s = parent->gameObject().scene()) moveSubtreeToScene(go, *s);
    }
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        // Local scale is the old world scale divided by the new parent's: 2 under a parent of
        // scale 4 becomes 0.5.
        _localScale = parent ? safeDivide(ws, parent->lossyScale()) : ws;
    }
    noteMoved();
    if (_watchedBelow > 0 && _moved) _moved->_reparented = true;
    bool nowActive = go.activeInHierarchy();
    if (wasActive != nowActive && go._runtime && !go._batched) go._runtime->activationChanged(go, nowActive);
}

}  // namespace velmora
