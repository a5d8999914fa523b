/*
 * Holds the objects of one scene in a flat owning list, children beside their parents, and hands
 * ownership in and out. put and the take methods keep each object's back pointer in step with the
 * list that owns it.
 */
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
    // From the back: the object taken is most often one of the newest.
    auto it = std::find_if(_objects.rbegin(), _objects.rend(), [&](auto& p) { return p.get() == &object; });
    if (it == _objects.rend()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    // A reverse iterator's base() points one element further on, so it is advanced first to name
    // the element found. Erasing keeps the others in order.
    _objects.erase(std::next(it).base());
    out->_scene = nullptr;
    return out;
}

std::vector<std::unique_ptr<GameObject>> Scene::takeAll(const std::vector<GameObject*>& objects) {
    std::vector<std::unique_ptr<GameObject>> out;
    if (objects.size() == 1) {
        if (auto one = take(*objects.front())) out.push_back(std::move(one));
        return out;
    }
    // Sorting a copy allows binary search, so one pass suffices; the result follows scene order,
    // not the argument's.
    std::vector<GameObject*> sorted = objects;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(_objects, [&](std::unique_ptr<GameObject>& p) {
        if (!std::binary_search(sorted.begin(), sorted.end(), p.get())) return false;
        p->_scene = nullptr;
        out.push_back(std::move(p));
        return true;
    });
    return out;
}

void Scene::put(std::unique_ptr<GameObject> object) {
    if (!object) return;
    object->_scene = this;
    _objects.push_back(std::move(object));
}

}  // namespace velmora
