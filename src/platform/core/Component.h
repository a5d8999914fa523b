#pragma once
// Components: the behaviour attached to scene objects.
//
// The runtime calls the hooks in a fixed order each tick (see Runtime.h). `awake` runs when the
// component is created on an active object (or when its object first becomes active), `start`
// once before its first update, `onEnable`/`onDisable` as it becomes live or stops being live.
//
//   class Spinner : public Component {
//   public:
//       float speed = 90;
//       void update() override { transform()->rotate({0, speed * Time::deltaTime(gameObject().runtime()), 0}); }
//   };

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/ComponentKind.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace velmora {

class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;

// The per-frame hooks a component type overrides: the frame loop passes over the others without
// touching the component.
constexpr uint8_t UPDATE_HOOK = 1;
constexpr uint8_t LATE_UPDATE_HOOK = 2;
// The same for the trigger hooks: a trigger event passes over the components that would do nothing.
constexpr uint8_t TRIGGER_ENTER_HOOK = 1;
constexpr uint8_t TRIGGER_EXIT_HOOK = 2;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const;

    // The component's own switch (a Transform is always enabled).
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    // Enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Which of TRIGGER_ENTER_HOOK and TRIGGER_EXIT_HOOK its type overrides (both when not known).
    uint8_t triggerHooks() const { return _triggerHooks; }

    // Hooks the runtime calls; all do nothing by default.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // Runs as the component joins an object of a runtime, before any other hook.
    virtual void attached() {}

    // Lookups on this component's object and below it (see GameObject).
    template <class T> Ref<T> getComponent() const;
    template <class T> Ref<T> getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<Ref<T>> getComponentsInChildren(bool includeInactive = false) const;

    // Routines owned by this component: they stop when its object is disabled or destroyed.
    // Starting runs the routine up to its first wait at once.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // Registered type name (for logs and scene files); "Component" if unregistered.
    std::string typeName() const;

    // This component as a T, or null when it is none (see ComponentKind.h).
    template <class T> T* as() {
        if constexpr (std::is_same_v<T, Component>) {
            return this;
        } else {
            if (!_componentKind) return dynamic_cast<T*>(this);
            if (!_componentKind->is(lookupSlot<T>(), *this, &isA<T>)) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(this);
            else return dynamic_cast<T*>(this);
        }
    }
    // Whether it is of the type numbered `slot` in the lookup numbering.
    bool isKind(size_t slot, KindTest test) {
        return _componentKind ? _componentKind->is(slot, *this, test) : test(*this);
    }

private:
    friend class GameObject;
    friend class Runtime;
    friend class TypeRegistry;
    // Marks a newly made component with what its concrete type is and which frame hooks it has.
    template <class T> static void stamp(T& c);
    GameObject* _gameObject = nullptr;  // the owner; outlives the component
    const ComponentKind* _componentKind = nullptr;   // none for a component made outside stamp: it casts
    uint8_t _frameHooks = UPDATE_HOOK | LATE_UPDATE_HOOK;   // both while the type is not known
    uint8_t _triggerHooks = TRIGGER_ENTER_HOOK | TRIGGER_EXIT_HOOK;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;       // onEnable ran and onDisable has not
    bool _startQueued = false;
    int _liveIndex = -1;      // slot in the runtime's live list
};

// Both when it cannot be told (an override that is not public).
template <class T>
constexpr uint8_t frameHooksOf() {
    uint8_t hooks = 0;
    if constexpr (requires { &T::update; }) {
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) hooks |= UPDATE_HOOK;
    } else {
        hooks |= UPDATE_HOOK;
    }
    if constexpr (requires { &T::lateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) hooks |= LATE_UPDATE_HOOK;
    } else {
        hooks |= LATE_UPDATE_HOOK;
    }
    return hooks;
}

template <class T>
constexpr uint8_t triggerHooksOf() {
    uint8_t hooks = 0;
    if constexpr (requires { &T::onTriggerEnter; }) {
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>)
            hooks |= TRIGGER_ENTER_HOOK;
    } else {
        hooks |= TRIGGER_ENTER_HOOK;
    }
    if constexpr (requires { &T::onTriggerExit; }) {
        if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
            hooks |= TRIGGER_EXIT_HOOK;
    } else {
        hooks |= TRIGGER_EXIT_HOOK;
    }
    return hooks;
}

template <class T> bool isA(Component& c) { return dynamic_cast<T*>(&c) != nullptr; }

template <class T> void Component::stamp(T& c) {
    Component& base = c;
    base._frameHooks = frameHooksOf<T>();
    base._triggerHooks = triggerHooksOf<T>();
    base._componentKind = &ComponentKind::of<T>();
}

}  // namespace velmora
