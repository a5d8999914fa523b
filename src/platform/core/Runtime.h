#pragma once
// The runtime: scenes, the frame loop and the services every component reaches.
//
// One tick of `tick(realDt)` runs, in this order:
//   1. time (scaled = real × timeScale)          6. update
//   2. input (services' input step)              7. routines
//   3. a scene load requested earlier             8. tweens
//   4. pending starts                             9. lateUpdate, then services' late step
//   5. trigger events (services' trigger step)   10. deferred frees
// `destroy` disables at once (Refs read none from then on) and frees at the end of the tick.
// Components reach their runtime through their own object; Runtime::current() (the runtime being
// ticked, else the one made last) is for the core and the front end's entry only.
//
//   Runtime rt;
//   GameObject& o = rt.createObject("Player");
//   o.addComponent<PlayerMovement>();
//   rt.tick(1.0f / 60);

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MovedTransforms.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace velmora {

class RoutineScheduler;
class TweenManager;
class KeyValueStore;
class Assets;
class Runtime;

// A runtime-owned service with optional frame steps (physics, input, cameras...).
class Service {
public:
    virtual ~Service() = default;
    virtual void inputStep() {}
    virtual void triggerStep() {}
    virtual void lateStep() {}
    // Late steps run in increasing order.
    virtual int lateOrder() const { return 0; }
    // Called when the runtime resets its scenes (before objects are freed).
    virtual void clear() {}
    // The runtime that holds this service (set as it is stored, after its constructor ran).
    Runtime& runtime() const { return *_runtime; }

private:
    friend class Runtime;
    Runtime* _runtime = nullptr;
};

// Builds the objects of a named scene into `scene`; false with `error` set when it cannot.
using SceneBuilder = std::function<bool(const std::string& name, Scene& scene, std::string& error)>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool hasCurrent();

    void tick(float realDt);

    TimeState& time() { return _time; }
    Log& log() { return _log; }
    RandomSource& random() { return _random; }
    TypeRegistry& registry() { return _registry; }
    RoutineScheduler& routines() { return *_routines; }
    // The memory this runtime's objects make their components in; freed with the runtime.
    ComponentPool& componentPool() { return _componentPool; }
    TweenManager& tweens() { return *_tweens; }
    KeyValueStore& store();
    // Watched transforms that moved since the last clear (the physics world clears it each step).
    MovedTransforms& movedTransforms() { return _movedTransforms; }
    void setStore(std::unique_ptr<KeyValueStore> store);
    Assets& assets() { return *_assets; }

    // ---- objects ----
    // New active object at the root of `scene` (the active scene when none).
    GameObject& createObject(const std::string& name, Scene* scene = nullptr);
    // Copies `original` and everything below it with their components; references that point
    // inside the copied hierarchy are remapped to the copies. Lifecycle runs after the whole
    // copy exists.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr, bool keepWorld = false);
    void destroy(GameObject& object);
    void destroy(Component& component);
    // Moves the object's root and everything below it to the persistent scene.
    void dontDestroyOnLoad(GameObject& object);

    // While a batch is open, new objects and components wait; closing it runs awake and onEnable
    // in creation order, once the whole batch exists (scene loads, copies).
    void beginBatch();
    void endBatch();

    // ---- scenes ----
    Scene& activeScene();
    Scene& persistentScene() { return *_persistent; }
    std::vector<Scene*> loadedScenes();   // the active scene(s) and the persistent scene
    void setSceneBuilder(SceneBuilder builder) { _sceneBuilder = std::move(builder); }
    // Replaces the loaded scenes at the start of the next tick.
    void loadScene(const std::string& name);
    bool sceneLoadPending() const { return !_pendingScene.empty(); }
    // Raised after every scene load, with the new scene.
    Event<Scene&> sceneLoaded;
    // Destroys every object (persistent ones too) and starts an empty scene.
    void reset();

    // ---- lookups among active objects of the loaded scenes ----
    // Each asked-for type has a live list of the runtime's components of that type, kept in
    // hierarchy order (loaded scenes, then the persistent one; roots in scene order, children
    // depth-first), so a lookup visits only components of the type.
    template <class T> Ref<T> findObjectOfType() {
        Ref<T> found;
        forEachObjectOfType<T>([&](T& c) {
            found = Ref<T>(&c);
            return false;
        });
        return found;
    }
    template <class T> std::vector<Ref<T>> findObjectsOfType() {
        std::vector<Ref<T>> out;
        forEachObjectOfType<T>([&](T& c) {
            out.emplace_back(&c);
            return true;
        });
        return out;
    }
    // Calls `fn(T&)` for each live component of type T on an active object, in the order
    // `findObjectsOfType` lists them, without building the list; `fn` returns false to stop.
    template <class T, class F> void forEachObjectOfType(F&& fn) {
        const std::vector<Component*>& members = typeList(lookupSlot<T>(), &isA<T>).members;
        // Indexed: `fn` may attach components, which joins them to the list.
        for (size_t i = 0; i < members.size(); ++i) {
            Component* c = members[i];
            if (!c->alive() || !c->gameObject().activeInHierarchy()) continue;
            if (!fn(*c->template as<T>())) return;
        }
    }
    // First active object with this name.
    GameObject* find(const std::string& name);

    // ---- services ----
    // Lookups run every frame: each service type has a fixed slot, so a lookup is an index.
    template <class T> T& service() {
        const size_t slot = serviceSlot<T>();
        if (slot < _services.size() && _services[slot]) return static_cast<T&>(*_services[slot]);
        // Made before it is stored: its constructor may bring other services into being.
        return static_cast<T&>(addService(slot, std::make_unique<T>()));
    }
    template <class T> T* findService() {
        const size_t slot = serviceSlot<T>();
        return slot < _services.size() ? static_cast<T*>(_services[slot].get()) : nullptr;
    }

    // Runs a component hook; an exception is logged against the component instead of ending
    // the game.
    template <class F> void guarded(Component& c, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportHookError(c, hook, e.what());
        }
    }

    // Components updated each tick (for measurements and tests).
    int liveComponentCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    // `o` and everything below it, parents before children.
    static void collectSubtree(GameObject& o, std::vector<GameObject*>& out);
    void forEachActiveObject(const std::function<bool(GameObject&)>& fn);
    struct TypeList {
        KindTest test;
        std::vector<Component*> members;
        uint64_t sortedAt = 0;   // the hierarchy version its order was last checked against
    };
    // The components of the type numbered `slot` in hierarchy order, made from every component
    // on first use.
    TypeList& typeList(size_t slot, KindTest test);
    void addToTypeLists(Component& c);
    // Objects were added, removed, moved between scenes or reparented.
    void hierarchyChanged() { ++_hierarchyVersion; }
    // Gives every object of the loaded scenes its place in hierarchy order.
    void numberObjects();
    // Drops destroyed components from the lists before their memory goes.
    void dropDeadFromTypeLists();
    void objectCreated(GameObject& o);
    void componentAttached(Component& c);
    void activateComponent(Component& c);   // awake if needed, then live if enabled
    void goLive(Component& c);
    void goDead(Component& c);
    void activationChanged(GameObject& root, bool wasActive);
    void destroyNow(GameObject& o);
    // Destroys `object` and what is below it; `leaveScenes` false when the caller empties the
    // scenes itself (an unload would otherwise search the scene once per root).
    void destroyTree(GameObject& object, bool leaveScenes);
    void runSceneLoad();
    void runStarts();
    void freeDeferred();
    void compactLive();
    void reportHookError(Component& c, const char* hook, const char* what);
    void addLateService(Service& service);
    Service& addService(size_t slot, std::unique_ptr<Service> service);
    // The same slot in every runtime, numbered on first use of the type.
    template <class T> static size_t serviceSlot() {
        static const size_t slot = newServiceSlot();
        return slot;
    }
    static size_t newServiceSlot();

    ComponentPool _componentPool;   // first in, last out: every component of this runtime lives in it
    TimeState _time;
    MovedTransforms _movedTransforms;   // before the scenes: their transforms write into it as they go
    Log _log;
    RandomSource _random;
    TypeRegistry _registry;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<TweenManager> _tweens;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<Assets> _assets;
    std::vector<std::unique_ptr<Service>> _services;   // by service slot; empty slots are null
    std::vector<Service*> _serviceOrder;
    std::vector<Service*> _lateServices;          // _serviceOrder sorted by lateOrder, kept on insert
    std::vector<Service*> _stepServices;          // reused each tick: no allocation per frame

    std::unique_ptr<Scene> _persistent;
    std::vector<std::unique_ptr<Scene>> _scenes;   // the loaded (non-persistent) scenes
    std::string _pendingScene;
    SceneBuilder _sceneBuilder;

    // Live components in creation order (null: a hole left by one that stopped being live), and
    // beside each its frame hooks plus STARTED once start has run: a pass over components that
    // do not take part reads one byte for each.
    static constexpr uint8_t STARTED = 0x80;
    std::vector<Component*> _liveList;
    std::vector<uint8_t> _liveHooks;
    bool _liveHoles = false;
    std::vector<Ref<Component>> _pendingStarts;
    // Every component of this runtime's objects in attach order, and by lookup slot the list of
    // those of one type (null until the type is first asked for). Destroyed ones leave both when
    // their memory is freed.
    std::vector<Component*> _allComponents;
    std::vector<std::unique_ptr<TypeList>> _typeLists;
    bool _deadInTypeLists = false;
    uint64_t _hierarchyVersion = 1;
    uint64_t _numberedAt = 0;
    // Object lists for activation changes, kept to reuse; one is taken per change in progress
    // (an onEnable may activate other objects).
    std::vector<std::vector<GameObject*>> _spareActivationLists;
    int _batchDepth = 0;
    std::vector<Ref<GameObject>> _batchObjects;
    std::vector<std::unique_ptr<GameObject>> _graveyard;   // destroyed, freed at end of tick
    std::vector<ComponentPtr> _componentGraveyard;
};

}  // namespace velmora
