#include "platform/core/Scene.h"

#include <algorithm>

namespace velmora {

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : _objects)
        if (!o->transform().parent() && o->alive()) out.push_back(o.get());
    return out;
}

std::unique_ptr<GameObject> Scene::take(GameObject& object) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [&](auto& p) { return p.get() == &object; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    _objects.erase(it);
    out->_scene = nullptr;
    return out;
}

void Scene::put(std::unique_ptr<GameObject> object) {
    if (!object) return;
    object->_scene = this;
    _objects.push_back(std::move(object));
}

}  // namespace velmora
