#pragma once
// A named node of the scene graph: a transform, an active flag and components it owns.
//
//   GameObject& coin = runtime.createObject("Coin");
//   auto spin = coin.addComponent<Spinner>();
//   coin.setActive(false);          // disables its components and stops their routines

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentPool.h"
#include "platform/core/Transform.h"

namespace velmora {

class Scene;
class Runtime;

class GameObject final : public Object {
public:
    // `pool`: where its transform is made (its runtime's); the heap without one.
    explicit GameObject(std::string name, ComponentPool* pool = nullptr);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }
    // The runtime that made this object: its components reach their services through it.
    Runtime& runtime() const { return *_runtime; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Creates a component in its runtime's memory, runs `awake` (and `onEnable`) if the object is
    // active.
    template <class T, class... A> Ref<T> addComponent(A&&... args) {
        ComponentPtr c = makeComponent<T>(componentPool(), std::forward<A>(args)...);
        T* raw = static_cast<T*>(c.get());
        Component::stamp(*raw);
        attach(std::move(c));
        return Ref<T>(raw);
    }
    // Used by the scene loader and copies: the component is already built.
    Component& attach(ComponentPtr component);
    // A component built on the heap; the object frees it there.
    Component& attach(std::unique_ptr<Component> component) { return attach(ComponentPtr(component.release())); }
    // Where this object's components are made: its runtime's pool, or none (the heap) without one.
    ComponentPool* componentPool() const;

    // Each component answers from its type's record (see ComponentKind.h): no cast per component.
    template <class T> Ref<T> getComponent() const {
        for (auto& c : _components)
            if (c->alive())
                if (T* t = c->template as<T>()) return Ref<T>(t);
        return {};
    }
    template <class T> std::vector<Ref<T>> getComponents() const {
        std::vector<Ref<T>> out;
        for (auto& c : _components)
            if (c->alive())
                if (T* t = c->template as<T>()) out.emplace_back(t);
        return out;
    }
    // This object first, then children depth-first in hierarchy order.
    template <class T> Ref<T> getComponentInChildren(bool includeInactive = false) const {
        Ref<T> found;
        visit(includeInactive, [&](const GameObject& o) {
            if (!found) found = o.getComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T> std::vector<Ref<T>> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        visit(includeInactive, [&](const GameObject& o) {
            for (auto& r : o.getComponents<T>()) out.push_back(r);
            return true;
        });
        return out;
    }
    template <class T> Ref<T> getComponentInParent() const {
        for (Transform* t = _transform; t; t = t->parent())
            if (auto r = t->gameObject().getComponent<T>()) return r;
        return {};
    }
    const std::vector<ComponentPtr>& components() const { return _components; }

    // Depth-first walk; `fn` returns false to stop. Inactive subtrees are skipped unless asked.
    template <class F> bool visit(bool includeInactive, F&& fn) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!fn(*this)) return false;
        for (Transform* c : _transform->children())
            if (!c->gameObject().visit(includeInactive, fn)) return false;
        return true;
    }

private:
    friend class Runtime;
    friend class Component;
    friend class Transform;
    friend class Scene;
    std::string _name;
    bool _activeSelf = true;
    bool _batched = false;   // created inside an open batch: lifecycle waits for its end
    Scene* _scene = nullptr;
    Runtime* _runtime = nullptr;   // set by the runtime as it makes the object
    uint32_t _hierarchyOrder = 0;  // its place in a walk of the loaded scenes (Runtime::numberObjects)
    Transform* _transform = nullptr;                      // also _components[0]
    std::vector<ComponentPtr> _components;
};

template <class T> Ref<T> Component::getComponent() const { return _gameObject->getComponent<T>(); }
template <class T> Ref<T> Component::getComponentInChildren(bool inc) const {
    return _gameObject->getComponentInChildren<T>(inc);
}
template <class T> std::vector<Ref<T>> Component::getComponentsInChildren(bool inc) const {
    return _gameObject->getComponentsInChildren<T>(inc);
}

}  // namespace velmora
