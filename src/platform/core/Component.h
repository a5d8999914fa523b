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
//       void update() override { transform()->rotate({0, speed * Time::deltaTime(), 0}); }
//   };

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace velmora {

class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;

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

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* _gameObject = nullptr;  // the owner; outlives the component
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;       // onEnable ran and onDisable has not
    bool _startQueued = false;
    int _liveIndex = -1;      // slot in the runtime's live list
};

}  // namespace velmora
