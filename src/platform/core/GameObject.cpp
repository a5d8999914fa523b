/*
 * Builds a scene node around its transform, works out whether it is active, and takes in
 * components. The runtime hears of activation changes and new components only if the object has
 * one.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Runtime.h"

namespace velmora {

GameObject::GameObject(std::string name, ComponentPool* pool) : _name(std::move(name)) {
    ComponentPtr t = makeComponent<Transform>(pool);
    auto& transform = static_cast<Transform&>(*t);
    Component::stamp(transform);
    transform._gameObject = this;
    transform._awoken = true;
    _transform = &transform;
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go before the object they point back to.
    while (!_components.empty()) _components.pop_back();
}

bool GameObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
    for (const Transform* t = _transform; t; t = t->parent())
        if (!t->gameObject()._activeSelf) return false;
    return alive();
}

void GameObject::setActive(bool active) {
    if (_activeSelf == active || !alive()) return;
    // Compared before and after, because under an inactive parent the flag changes but the
    // effective state does not, and then nothing is reported.
    bool was = activeInHierarchy();
    _activeSelf = active;
    bool now = activeInHierarchy();
    if (was != now && !_batched && _runtime) _runtime->activationChanged(*this, now);
}

Component& GameObject::attach(ComponentPtr component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    // Without a runtime the component is just stored.
    if (!_runtime) return c;
    c.attached();
    _runtime->componentAttached(c);
    return c;
}

ComponentPool* GameObject::componentPool() const { return _runtime ? &_runtime->componentPool() : nullptr; }

}  // namespace velmora
