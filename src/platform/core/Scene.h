#pragma once
// A loaded scene: it owns its objects. The runtime keeps the loaded scenes and one persistent
// scene for objects marked to survive scene loads.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace velmora {

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    const std::string& name() const { return _name; }
    // Root objects in creation order.
    std::vector<GameObject*> rootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    int objectCount() const { return static_cast<int>(_objects.size()); }

private:
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    std::unique_ptr<GameObject> take(GameObject& object);
    // Takes every listed object of this scene in one pass (others are ignored), in scene order.
    std::vector<std::unique_ptr<GameObject>> takeAll(const std::vector<GameObject*>& objects);
    void put(std::unique_ptr<GameObject> object);
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;  // every object of the scene, any depth
};

}  // namespace velmora
