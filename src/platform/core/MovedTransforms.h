#pragma once
// Transforms that moved since their watcher last looked. A service that keeps data made from
// world poses (the physics world's placed shapes) watches the transforms its components sit on;
// a transform with a watched component on it or below lists itself here on its first change
// after each `clear()`, so the watcher visits what moved instead of everything it watches.
// A change is any setter of the local or world pose and any change of parent; a change of parent
// is flagged as well, as it may change what the watched components hang under.
//
//   transform.watch(runtime.movedTransforms());
//   transform.setLocalPosition({0, 0, 5});   // listed
//   for (Transform* t : runtime.movedTransforms().list()) if (t) refresh(*t);
//   runtime.movedTransforms().clear();

#include <cstddef>
#include <vector>

namespace velmora {

class Transform;

class MovedTransforms {
public:
    MovedTransforms() = default;
    MovedTransforms(const MovedTransforms&) = delete;
    MovedTransforms& operator=(const MovedTransforms&) = delete;
    ~MovedTransforms();

    // Listed since the last clear, in the order of their first change; null where one was freed.
    const std::vector<Transform*>& list() const { return _list; }
    // A transform with watched components on it or below it took a new parent since the last clear.
    bool reparented() const { return _reparented; }
    // Ends the round: each transform lists itself again on its next change.
    void clear();

private:
    friend class Transform;
    void add(Transform& t);
    void forget(int slot) { _list[static_cast<size_t>(slot)] = nullptr; }
    std::vector<Transform*> _list;
    bool _reparented = false;
};

}  // namespace velmora
