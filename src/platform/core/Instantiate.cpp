// Runtime::instantiate: a copy of an object hierarchy with references remapped into the copy.
#include <cmath>
#include <unordered_map>

#include "platform/core/Runtime.h"

namespace velmora {

// Works in passes inside one batch: create the objects, attach the components, copy the fields,
// then let the batch end wake the result. The copy lands in the parent's scene, or in the active
// scene when there is no parent or the parent has no scene.
GameObject& Runtime::instantiate(const GameObject& original, Transform* parent, bool keepWorld) {
    std::vector<GameObject*> sources;
    collectSubtree(const_cast<GameObject&>(original), sources);
    Scene* scene = parent && parent->gameObject().scene() ? parent->gameObject().scene() : &activeScene();

    beginBatch();
    std::unordered_map<Object*, Object*> map;
    std::vector<GameObject*> copies;
    for (GameObject* src : sources) {
        GameObject& dst = createObject(src->name(), scene);
        // Set directly, not through setActive, so no activation change is reported while the copy
        // is half built.
        dst._activeSelf = src->_activeSelf;
        map[src] = &dst;
        // Transforms are mapped as well as objects, since a field may refer to either.
        map[&src->transform()] = &dst.transform();
        copies.push_back(&dst);
        if (src == &original) {
            if (parent) {
                dst.transform().setParent(parent, false);
                if (keepWorld) {
                    dst.transform().setPosition(original.transform().position());
                    dst.transform().setRotation(original.transform().rotation());
                    Vector3 ps = parent->lossyScale(), ws = original.transform().lossyScale();
                    // Local scale is the wanted world scale over the parent's: 6 under a parent of
                    // 2 gives 3. A parent axis scaled to almost zero yields 0 instead of a
                    // division blow-up.
                    auto d = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
                    dst.transform().setLocalScale({d(ws.x, ps.x), d(ws.y, ps.y), d(ws.z, ps.z)});
                } else {
                    dst.transform()._localPosition = src->transform()._localPosition;
                    dst.transform()._localRotation = src->transform()._localRotation;
                    dst.transform()._localScale = src->transform()._localScale;
                }
            } else {
                // With no parent, local values are world values, so the original's world placement
                // is written straight in.
                dst.transform()._localPosition = original.transform().position();
                dst.transform()._localRotation = original.transform().rotation();
                dst.transform()._localScale = original.transform().lossyScale();
            }
        } else {
            // The parent's copy must already be in the map, so sources has to list parents before
            // their children; at() throws otherwise.
            auto* p = static_cast<GameObject*>(map.at(&src->transform().parent()->gameObject()));
            dst.transform().setParent(&p->transform(), false);
            dst.transform()._localPosition = src->transform()._localPosition;
            dst.transform()._localRotation = src->transform()._localRotation;
            dst.transform()._localScale = src->transform()._localScale;
        }
    }
    std::vector<std::pair<const Component*, Component*>> pairs;
    for (size_t i = 0; i < sources.size(); ++i) {
        for (auto& c : sources[i]->_components) {
            // The transform came with createObject and was filled in above; destroyed components
            // are left out.
            if (c.get() == &sources[i]->transform() || !c->alive()) continue;
            const Component& source = *c;
            const TypeInfo* info = _registry.find(std::type_index(typeid(source)));
            ComponentPtr made = info && info->createComponent ? info->createComponent(copies[i]->componentPool())
                                                              : nullptr;
            if (!made) {
                _log.error("'" + sources[i]->name() + "': a component of an unregistered type cannot be copied");
                continue;
            }
            // Set before attach, so the component already carries its enabled flag when the
            // runtime is told of it.
            made->_enabled = c->_enabled;
            Component& comp = copies[i]->attach(std::move(made));
            map[c.get()] = &comp;
            pairs.emplace_back(c.get(), &comp);
        }
    }
    // References to something inside the hierarchy move to its copy; those pointing outside it,
    // such as to a shared settings asset, stay as they are.
    CopyContext ctx{[&](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }};
    // Runs only once every component exists, because a field may refer to a component attached
    // later. The type lookup needs no null check here: only components of registered types were
    // paired.
    for (auto& [src, dst] : pairs) {
        const Object& source = *src;
        const TypeInfo* info = _registry.find(std::type_index(typeid(source)));
        for (auto& f : info->fields) f.copy(*src, *dst, ctx);
    }
    GameObject& root = *copies.front();
    // Waking up may destroy the copy, and the Ref is how that is noticed after endBatch.
    Ref<GameObject> rootRef(&root);
    endBatch();
    if (!rootRef) _log.warning("a copy of '" + original.name() + "' destroyed itself while waking up");
    return root;
}

}  // namespace velmora
