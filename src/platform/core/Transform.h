#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Local values are stored; world values are computed through the parents. The children list is
// the hierarchy order used by lookups and by copies. Watched transforms report their changes to
// a MovedTransforms list (see there).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace velmora {

class Scene;
class MovedTransforms;

class Transform final : public Component {
public:
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void setLocalPosition(Vector3 p) {
        _localPosition = p;
        noteMoved();
    }
    void setLocalRotation(Quaternion q) {
        _localRotation = q.normalized();
        noteMoved();
    }
    void setLocalScale(Vector3 s) {
        _localScale = s;
        noteMoved();
    }
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg)); }

    Vector3 position() const;
    Quaternion rotation() const;
    // Product of the scales up the hierarchy (rotated scale is not sheared).
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vector3 world);
    void setRotation(Quaternion world);
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
    void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(Vector3 eulerDeg) { setLocalRotation(_localRotation * Quaternion::euler(eulerDeg)); }
    void lookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

    Transform* parent() const { return _parent; }
    // keepWorld: the object stays where it is in the world; otherwise its local values stay.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform& child(int index) const { return *_children.at(index); }
    const std::vector<Transform*>& children() const { return _children; }
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;  // true for itself too
    Transform& root();
    // First direct child with this name, or none.
    Transform* find(const std::string& childName) const;

    // One more (or one fewer) watched component on this object: from now on this transform and
    // every one above it list themselves in `list` when they move (watching itself lists
    // nothing: the watcher reads where it stands then). Unwatch as often as watched.
    void watch(MovedTransforms& list);
    void unwatch();
    // Watched components on this object, and on it and everything below it.
    int watchedHere() const { return _watchedHere; }
    int watchedBelow() const { return _watchedBelow; }
    // The watcher's own handle for what it watches on this object (-1 until it sets one), so
    // that a moved transform leads it to its components without searching the object.
    int watchKey() const { return _watchKey; }
    void setWatchKey(int key) { _watchKey = key; }

    ~Transform() override;

private:
    friend class GameObject;
    friend class Runtime;
    static void moveSubtreeToScene(GameObject& object, Scene& target);
    void noteMoved() {
        if (_watchedBelow > 0 && _movedSlot < 0) listMoved();
    }
    void listMoved();
    // Adds `delta` watched components below this transform and each one above it.
    void countWatchedUp(int delta, MovedTransforms* list);
    // Leaves the parent's children, taking its watched count from the transforms above.
    void unlinkFromParent();
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    Transform* _parent = nullptr;          // hierarchy links; the scene owns the objects
    std::vector<Transform*> _children;
    int _watchedHere = 0;
    int _watchedBelow = 0;
    int _movedSlot = -1;                   // place in the moved list while listed there
    int _watchKey = -1;
    MovedTransforms* _moved = nullptr;     // the list of the runtime that watches it
    friend class MovedTransforms;
};

}  // namespace velmora
