/*
 * Runs a game world frame by frame: it creates objects, wakes, starts, updates and destroys their
 * components, loads scenes and keeps typed lookup lists. A component passes from attached to
 * awake, live, started and at last dead; the live list with its parallel hook bytes drives the
 * update loops. User hooks may create, destroy or switch objects at almost any point, so
 * destruction only marks things dead and parks them in graveyards, and vacated live slots become
 * null. Both are cleared up after the frame's last step, which keeps raw pointers and indices
 * usable during the frame. A version counter tells the lookup lists when their order is stale.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "platform/assets/Assets.h"
#include "platform/core/LogEcho.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/TweenManager.h"

namespace velmora {

namespace {
Runtime* s_current = nullptr;  // the one current runtime
// Every runtime alive, oldest first: when the current one closes, the newest left takes its place.
std::vector<Runtime*> s_live;

// `o` and what below it follows its activity, parents before children. A child switched off by
// itself is inactive before and after: its components are not live and its routines ended when it
// went off, so neither it nor anything below it needs a visit.
void collectFollowers(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        if (c->gameObject().activeSelf()) collectFollowers(c->gameObject(), out);
}
}  // namespace

// Unlike collectFollowers, this also takes children that are switched off, because destroying or
// moving an object must carry its inactive descendants along too.
void Runtime::collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collectSubtree(c->gameObject(), out);
}

Runtime::Runtime()
    : _routines(std::make_unique<RoutineScheduler>(&_log)),
      _tweens(std::make_unique<TweenManager>(&_log)),
      _store(KeyValueStore::openMemory()),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    _scenes.push_back(std::make_unique<Scene>("Untitled"));
    _store->setLog(&_log);
    s_live.push_back(this);
    s_current = this;
    // Made last, when the other members exist and this runtime is already current, because it is
    // handed the runtime itself. Until then the pointer is null, which is why reset tests it.
    _assets = std::make_unique<Assets>(*this);
}

Runtime::~Runtime() {
    // Its objects' teardown resolves through this runtime; then another one still alive is current.
    Runtime* previous = s_current;
    s_current = this;
    // Runs while assets and services still exist, since reset calls clear on both and the objects'
    // hooks may still use them.
    reset();
    _assets.reset();
    _services.clear();
    _serviceOrder.clear();
    _lateServices.clear();
    std::erase(s_live, this);
    // The erase has to come first so that back() cannot be this runtime. With A and B alive,
    // closing B while it is current makes A current; closing A while B is current leaves B in
    // place.
    s_current = previous != this ? previous : s_live.empty() ? nullptr : s_live.back();
}

Runtime& Runtime::current() {
    if (!s_current) throw std::logic_error("no runtime is running");
    return *s_current;
}

bool Runtime::hasCurrent() { return s_current != nullptr; }

KeyValueStore& Runtime::store() { return *_store; }
void Runtime::setStore(std::unique_ptr<KeyValueStore> store) {
    _store = std::move(store);
    if (_store) _store->setLog(&_log);
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Runtime::createObject(const std::string& name, Scene* scene) {
    // The scene takes ownership further down, but the reference stays valid because moving a
    // unique_ptr does not move the object. The transform is entered in the type lists here
    // explicitly. In an open batch the object is also remembered, so that endBatch can wake its
    // components.
    auto go = std::make_unique<GameObject>(name, &_componentPool);
    GameObject& ref = *go;
    ref._runtime = this;
    hierarchyChanged();
    addToTypeLists(ref.transform());
    (scene ? *scene : activeScene()).put(std::move(go));
    if (_batchDepth > 0) {
        ref._batched = true;
        _batchObjects.emplace_back(&ref);
    }
    return ref;
}

// Lookups can find the component at once, but its hooks may wait: for endBatch if the object is
// batched, or for activationChanged if the object is inactive.
void Runtime::componentAttached(Component& c) {
    addToTypeLists(c);
    if (c.gameObject()._batched) return;
    if (c.gameObject().activeInHierarchy()) activateComponent(c);
}

// Safe to call repeatedly: _awoken lets awake run once, and _live stops a second onEnable. A
// disabled component on an active object still gets awake, just not onEnable. The transform takes
// no part in the lifecycle.
void Runtime::activateComponent(Component& c) {
    if (&c == &c.gameObject().transform()) return;
    if (!c._awoken) {
        c._awoken = true;
        guarded(c, "awake", [&] { c.awake(); });
        if (!c.alive()) return;
    }
    // Everything is checked again because awake may have disabled the component, switched its
    // object off or already brought it live.
    if (c._enabled && !c._live && c.alive() && c.gameObject().activeInHierarchy()) goLive(c);
}

// Appends the component and its hook byte at the same index in both lists. One that started in an
// earlier live spell gets STARTED back immediately; otherwise it is queued for runStarts, and
// _startQueued prevents a second entry if it is toggled before then.
void Runtime::goLive(Component& c) {
    c._live = true;
    c._liveIndex = static_cast<int>(_liveList.size());
    _liveList.push_back(&c);
    _liveHooks.push_back(static_cast<uint8_t>(c._frameHooks | (c._started ? STARTED : 0)));
    if (!c._started && !c._startQueued) {
        c._startQueued = true;
        _pendingStarts.emplace_back(&c);
    }
    guarded(c, "onEnable", [&] { c.onEnable(); });
}

// The slot is nulled, not erased, because erasing would shift the indices of later components
// while tick may be walking the list. _live is cleared before onDisable, so a hook that leads back
// here returns at once.
void Runtime::goDead(Component& c) {
    if (!c._live) return;
    c._live = false;
    if (c._liveIndex >= 0 && c._liveIndex < static_cast<int>(_liveList.size()) && _liveList[c._liveIndex] == &c) {
        _liveList[c._liveIndex] = nullptr;
        _liveHooks[c._liveIndex] = 0;
        _liveHoles = true;
    }
    c._liveIndex = -1;
    guarded(c, "onDisable", [&] { c.onDisable(); });
    // Routines belong to an active object: they end when it is switched off or destroyed.
    if (_routines->mayOwn(c) && (!c.gameObject().activeInHierarchy() || !c.alive())) _routines->stopAll(c);
}

// Expects the root's own flag to be changed already, then compares each object with its actual
// state, so objects an earlier hook switched back are skipped. Batched objects are left to
// endBatch.
void Runtime::activationChanged(GameObject& root, bool nowActive) {
    std::vector<GameObject*> objects;
    // Taking a list out of the spares gives a nested change, made by a hook, a different one, so
    // it cannot overwrite the list being walked here.
    if (!_spareActivationLists.empty()) {
        objects = std::move(_spareActivationLists.back());
        _spareActivationLists.pop_back();
    }
    collectFollowers(root, objects);
    // Plain pointers, read without touching a reference block each: an object destroyed by a
    // hook keeps its memory until the end of the tick, and reads as not alive.
    for (GameObject* o : objects) {
        if (!o->alive() || o->_batched) continue;
        if (nowActive) {
            if (!o->activeInHierarchy()) continue;
            // Indexed because a hook may attach components and reallocate the vector. The walk
            // ends as soon as a hook destroys the object or switches it off.
            for (size_t i = 0; i < o->_components.size(); ++i) {
                Component* c = o->_components[i].get();
                if (c->alive()) activateComponent(*c);
                if (!o->alive() || !o->activeInHierarchy()) break;
            }
        } else {
            if (o->activeInHierarchy()) continue;
            for (size_t i = 0; i < o->_components.size(); ++i) {
                Component* c = o->_components[i].get();
                if (c->_live) goDead(*c);
                else if (_routines->mayOwn(*c)) _routines->stopAll(*c);
            }
        }
    }
    objects.clear();
    _spareActivationLists.push_back(std::move(objects));
}

void Runtime::beginBatch() { ++_batchDepth; }

void Runtime::endBatch() {
    // Only the outermost close does the work: after two begins, the first end takes the depth from
    // 2 to 1 and returns, the second reaches 0 and goes on. A close without an open batch is
    // ignored.
    if (_batchDepth == 0 || --_batchDepth > 0) return;
    std::vector<Ref<GameObject>> objects = std::move(_batchObjects);
    _batchObjects.clear();
    // All flags are cleared before any hook runs, because activationChanged skips batched objects.
    // A hook of the first object can then switch a later one on or off normally; _awoken keeps the
    // later one from waking twice.
    for (auto& r : objects)
        if (r) r->_batched = false;
    for (auto& r : objects) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->_components.size(); ++i) {
            activateComponent(*o->_components[i]);
            if (!o->alive() || !o->activeInHierarchy()) break;
        }
    }
}

void Runtime::destroy(GameObject& object) { destroyTree(object, true); }

// Works in stages over the subtree: onDisable, then onDestroy, then marking dead, so hooks in the
// first two stages can still reach their relatives. An object that is already dead is ignored.
void Runtime::destroyTree(GameObject& object, bool leaveScenes) {
    if (!object.alive()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    if (object.activeInHierarchy() && !object._batched) {
        // The flag is cleared directly so that the whole subtree reads as inactive when
        // activationChanged runs; it then sends onDisable and ends routines while the objects are
        // still alive.
        object._activeSelf = false;
        activationChanged(object, false);
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            // onDestroy pairs with awake: a component that never woke, for instance because its
            // object was never active, does not get it.
            if (c.get() != &o->transform() && c->_awoken && c->alive() && !o->_batched)
                guarded(*c, "onDestroy", [&] { c->onDestroy(); });
            _routines->stopAll(*c);
        }
    }
    // Refs read none from here on; memory waits for the end of the tick.
    for (GameObject* o : subtree) {
        for (auto& c : o->_components) {
            if (c->_live) goDead(*c);
            c->markDead();
        }
        o->markDead();
    }
    _deadInTypeLists = true;
    // Only the top object is cut loose. Links inside the subtree can stay, since its objects die
    // together.
    object.transform().unlinkFromParent();
    hierarchyChanged();
    if (!leaveScenes) return;
    // One pass per scene: a big subtree is not searched for object by object.
    std::vector<Scene*> scenes;
    for (GameObject* o : subtree)
        if (o->scene() && std::find(scenes.begin(), scenes.end(), o->scene()) == scenes.end())
            scenes.push_back(o->scene());
    for (Scene* s : scenes)
        for (auto& owned : s->takeAll(subtree)) _graveyard.push_back(std::move(owned));
}

// Order matters: onDisable through goDead, then onDestroy, then dead. The memory moves to the
// component graveyard instead of being freed, so a component may destroy itself from one of its
// own hooks.
void Runtime::destroy(Component& component) {
    if (!component.alive()) return;
    if (&component == &component.gameObject().transform()) {
        _log.error("the transform of '" + component.name() + "' cannot be destroyed on its own");
        return;
    }
    if (component._live) {
        component._live = true;
        goDead(component);
    }
    // Needed even after goDead, which leaves routines running while the component is alive and its
    // object active.
    _routines->stopAll(component);
    if (component._awoken) guarded(component, "onDestroy", [&] { component.onDestroy(); });
    component.markDead();
    _deadInTypeLists = true;
    auto& list = component.gameObject()._components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            _componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.scene() == _persistent.get()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    // A scene owns its objects in one flat list, children included, so each one is moved
    // separately. Parents go first, as collectSubtree lists them.
    for (GameObject* o : subtree)
        if (Scene* s = o->scene(); s && s != _persistent.get()) _persistent->put(s->take(*o));
    hierarchyChanged();
}

// ---- scenes ------------------------------------------------------------------------------------

Scene& Runtime::activeScene() {
    if (_scenes.empty()) _scenes.push_back(std::make_unique<Scene>("Untitled"));
    return *_scenes.front();
}

std::vector<Scene*> Runtime::loadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : _scenes) out.push_back(s.get());
    out.push_back(_persistent.get());
    return out;
}

// Only records the request; tick carries it out after the input step. A later call before then
// replaces the name, and an empty name counts as no request.
void Runtime::loadScene(const std::string& name) { _pendingScene = name; }

void Runtime::runSceneLoad() {
    // The name is taken out before anything else runs, so a loadScene call made by a hook during
    // this load is kept for the next tick.
    std::string name = std::move(_pendingScene);
    _pendingScene.clear();
    if (!_sceneBuilder) {
        _log.error("scene '" + name + "' cannot be loaded: no scene source is set");
        return;
    }
    // The new scene joins _scenes only once it is built. Until then activeScene() is still the old
    // one, so the builder has to pass the given scene to createObject to place objects in it.
    auto scene = std::make_unique<Scene>(name);
    std::string error;
    beginBatch();
    bool ok = false;
    try {
        ok = _sceneBuilder(name, *scene, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        // Nothing in the new scene has woken; the scene that is playing stays as it is.
        _batchDepth = 0;
        _batchObjects.clear();
        for (auto& o : scene->_objects) {
            for (auto& c : o->_components) c->markDead();
            o->markDead();
        }
        _deadInTypeLists = true;
        for (auto& o : scene->_objects) _graveyard.push_back(std::move(o));
        scene->_objects.clear();
        _log.error("scene '" + name + "' could not be loaded: " + error);
        return;
    }
    // Hooks run for all old roots first, and only then do the old scenes' lists move to the
    // graveyard in bulk. The persistent scene is not in _scenes, so its objects survive.
    for (auto& old : _scenes)
        for (GameObject* root : old->rootObjects()) destroyTree(*root, false);
    for (auto& old : _scenes)
        for (auto& o : old->_objects) _graveyard.push_back(std::move(o));
    _scenes.clear();
    _scenes.push_back(std::move(scene));
    Scene& loaded = *_scenes.front();
    hierarchyChanged();
    // Comes after the swap, so awake and onEnable already find the new scene active. Listeners of
    // sceneLoaded run after those hooks but before start, which tick runs next.
    endBatch();
    sceneLoaded.invoke(loaded);
}

void Runtime::reset() {
    _pendingScene.clear();
    std::vector<GameObject*> roots;
    for (Scene* s : loadedScenes())
        for (GameObject* r : s->rootObjects()) roots.push_back(r);
    // Held as Refs because the hooks of one root may destroy another; that one then reads as null
    // and is passed over.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (r) destroyTree(*r, false);
    _routines->clear();
    _tweens->clear();
    for (Service* s : _serviceOrder) s->clear();
    _pendingStarts.clear();
    _liveList.clear();
    _liveHooks.clear();
    _liveHoles = false;
    _allComponents.clear();
    for (auto& list : _typeLists)
        if (list) list->members.clear();
    _deadInTypeLists = false;
    // Objects are freed only now, after the live and type lists, which hold raw pointers to their
    // components, have been emptied.
    _graveyard.clear();
    _componentGraveyard.clear();
    for (auto& s : _scenes) s->_objects.clear();
    _persistent->_objects.clear();
    _scenes.clear();
    _scenes.push_back(std::make_unique<Scene>("Untitled"));
    hierarchyChanged();
    if (_assets) _assets->clear();
}

void Runtime::forEachActiveObject(const std::function<bool(GameObject&)>& fn) {
    // The loaded scenes, then the persistent one, walked in place: a search allocates nothing.
    for (size_t i = 0; i <= _scenes.size(); ++i) {
        Scene& s = i < _scenes.size() ? *_scenes[i] : *_persistent;
        for (auto& o : s._objects) {
            if (o->transform().parent() || !o->alive()) continue;
            bool go = o->visit(false, [&](const GameObject& x) { return fn(const_cast<GameObject&>(x)); });
            if (!go) return;
        }
    }
}

// The first request for a type scans all components; later ones reuse the list and restore its
// order only if the hierarchy version has moved on. The already-sorted test avoids a sort when the
// change did not affect this type.
Runtime::TypeList& Runtime::typeList(size_t slot, KindTest test) {
    if (slot >= _typeLists.size()) _typeLists.resize(slot + 1);
    std::unique_ptr<TypeList>& list = _typeLists[slot];
    if (!list) {
        list = std::make_unique<TypeList>(TypeList{test, {}, 0});
        for (Component* c : _allComponents)
            if (c->isKind(slot, test)) list->members.push_back(c);
    }
    if (list->sortedAt != _hierarchyVersion) {
        numberObjects();
        // Stable: components of one object keep their order on it.
        auto before = [](const Component* a, const Component* b) {
            return a->_gameObject->_hierarchyOrder < b->_gameObject->_hierarchyOrder;
        };
        if (!std::is_sorted(list->members.begin(), list->members.end(), before))
            std::stable_sort(list->members.begin(), list->members.end(), before);
        list->sortedAt = _hierarchyVersion;
    }
    return *list;
}

void Runtime::addToTypeLists(Component& c) {
    _allComponents.push_back(&c);
    for (size_t slot = 0; slot < _typeLists.size(); ++slot) {
        TypeList* list = _typeLists[slot].get();
        if (!list || !c.isKind(slot, list->test)) continue;
        list->members.push_back(&c);
        // The new member sits at the end, perhaps out of order. Versions start at 1 and only grow,
        // so 0 never matches and the next lookup checks the order again.
        list->sortedAt = 0;
    }
}

void Runtime::numberObjects() {
    // The numbering is shared by all type lists. If two lists are stale at version 5, the first to
    // be asked numbers the objects and the second only sorts.
    if (_numberedAt == _hierarchyVersion) return;
    uint32_t next = 0;
    for (size_t i = 0; i <= _scenes.size(); ++i) {
        Scene& s = i < _scenes.size() ? *_scenes[i] : *_persistent;
        for (auto& o : s._objects) {
            if (o->transform().parent() || !o->alive()) continue;
            o->visit(true, [&](const GameObject& x) {
                const_cast<GameObject&>(x)._hierarchyOrder = next++;
                return true;
            });
        }
    }
    _numberedAt = _hierarchyVersion;
}

// Has to run before destroyed components are freed, as the lists hold plain pointers. The flag
// makes it free of cost when nothing died.
void Runtime::dropDeadFromTypeLists() {
    if (!_deadInTypeLists) return;
    auto dead = [](Component* c) { return !c->alive(); };
    std::erase_if(_allComponents, dead);
    for (auto& list : _typeLists)
        if (list) std::erase_if(list->members, dead);
    _deadInTypeLists = false;
}

GameObject* Runtime::find(const std::string& name) {
    GameObject* found = nullptr;
    forEachActiveObject([&](GameObject& o) {
        if (o.name() == name) found = &o;
        return !found;
    });
    return found;
}

// ---- the frame ---------------------------------------------------------------------------------

void Runtime::runStarts() {
    // A start may bring more components live, and their starts run in the next round of the same
    // frame. The limit of 64 stops an endless chain from hanging the frame; what is left waits for
    // the next tick.
    for (int round = 0; round < 64 && !_pendingStarts.empty(); ++round) {
        std::vector<Ref<Component>> starts = std::move(_pendingStarts);
        _pendingStarts.clear();
        for (auto& r : starts) {
            Component* c = r.get();
            if (!c) continue;
            c->_startQueued = false;
            // One that is no longer live loses its place here, and since _startQueued is now
            // false, goLive queues it again when it returns.
            if (c->_started || !c->_live) continue;
            c->_started = true;
            _liveHooks[c->_liveIndex] |= STARTED;
            guarded(*c, "start", [&] { c->start(); });
        }
    }
}

// Closes the holes in place, keeping order and both lists in step: A, null, B becomes A, B, and
// B's index goes from 2 to 1. It must not run while tick walks the list.
void Runtime::compactLive() {
    if (!_liveHoles) return;
    size_t w = 0;
    for (size_t r = 0; r < _liveList.size(); ++r) {
        if (Component* c = _liveList[r]) {
            c->_liveIndex = static_cast<int>(w);
            _liveHooks[w] = _liveHooks[r];
            _liveList[w++] = c;
        }
    }
    _liveList.resize(w);
    _liveHooks.resize(w);
    _liveHoles = false;
}

void Runtime::freeDeferred() {
    // Freeing can run destructors that destroy more; loop until settled.
    while (!_graveyard.empty() || !_componentGraveyard.empty()) {
        dropDeadFromTypeLists();
        // The locals release their contents at the end of each round, while anything the
        // destructors add lands in the emptied members and is picked up by the next round.
        auto objects = std::move(_graveyard);
        auto components = std::move(_componentGraveyard);
        _graveyard.clear();
        _componentGraveyard.clear();
    }
}

size_t Runtime::newServiceSlot() {
    // One counter serves all runtimes, so a runtime that lacks some service types can have null
    // gaps in _services.
    static size_t next = 0;
    return next++;
}

Service& Runtime::addService(size_t slot, std::unique_ptr<Service> service) {
    if (slot >= _services.size()) _services.resize(slot + 1);
    Service& ref = *service;
    ref._runtime = this;
    _services[slot] = std::move(service);
    // Services made by this one's constructor were added earlier and so step before it. The raw
    // pointer stays valid when _services grows, because only the owning pointers move.
    _serviceOrder.push_back(&ref);
    addLateService(ref);
    return ref;
}

// With late orders 0, 0 and 5 present, a new service of order 0 goes in at index 2, just before
// the 5.
void Runtime::addLateService(Service& service) {
    // After every service of the same or a lower order: equal orders keep their creation order.
    auto at = std::upper_bound(_lateServices.begin(), _lateServices.end(), service.lateOrder(),
                               [](int order, Service* s) { return order < s->lateOrder(); });
    _lateServices.insert(at, &service);
}

int Runtime::liveComponentCount() const {
    int n = 0;
    for (Component* c : _liveList)
        if (c) ++n;
    return n;
}

void Runtime::reportHookError(Component& c, const char* hook, const char* what) {
    std::string object = c.alive() || c._gameObject ? c.gameObject().name() : "?";
    _log.error(c.typeName() + " on '" + object + "': " + hook + " failed: " + what);
}

void Runtime::tick(float realDt) {
    // The frame's log lines reach standard error together as it ends.
    const LogEcho::FrameHold echoHold;
    Runtime* previous = s_current;
    s_current = this;
    _time.unscaledDeltaTime = realDt;
    // With realDt 0.02 and timeScale 0.5, scaled time advances by 0.01 and unscaled time by 0.02.
    // A scale of 0 stops scaled time while frames still run.
    _time.deltaTime = realDt * _time.timeScale;
    _time.unscaledTime += realDt;
    _time.time += _time.deltaTime;
    ++_time.frameCount;
    // Commits the store's writer made since the last frame are announced before anything plays.
    _store->deliverCommits();
    // The schedulers get this frame's clock now: routines and tweens begun in any step of the
    // frame count from it.
    _routines->beginFrame(_time);
    _tweens->beginFrame(_time.frameCount);

    // Steps walk a copy: a step may bring a new service into being.
    std::vector<Service*>& services = _stepServices;
    services.assign(_serviceOrder.begin(), _serviceOrder.end());
    for (Service* s : services) s->inputStep();
    if (!_pendingScene.empty()) runSceneLoad();
    runStarts();
    // Copied afresh because the scene load or a start may have created services, which then get
    // their trigger step this frame.
    services.assign(_serviceOrder.begin(), _serviceOrder.end());
    for (Service* s : services) s->triggerStep();

    // Indexed, not iterated: a hook may add live components and move the lists.
    constexpr uint8_t UPDATE_DUE = STARTED | UPDATE_HOOK, LATE_DUE = STARTED | LATE_UPDATE_HOOK;
    size_t n = _liveList.size();
    for (size_t i = 0; i < n; ++i) {
        // Both bits must be set, so components that have not started are skipped. Holes have a
        // zero byte and fail here too, before their null pointer is used.
        if ((_liveHooks[i] & UPDATE_DUE) != UPDATE_DUE) continue;
        Component* c = _liveList[i];
        guarded(*c, "update", [c] { c->update(); });
    }
    _routines->tick();
    _tweens->tick(_time.deltaTime, _time.unscaledDeltaTime);
    // Counted again: a started component re-enabled during update lies past the earlier count and
    // misses update, but still gets lateUpdate this frame.
    n = _liveList.size();
    for (size_t i = 0; i < n; ++i) {
        if ((_liveHooks[i] & LATE_DUE) != LATE_DUE) continue;
        Component* c = _liveList[i];
        guarded(*c, "lateUpdate", [c] { c->lateUpdate(); });
    }
    services.assign(_lateServices.begin(), _lateServices.end());
    for (Service* s : services) s->lateStep();
    freeDeferred();
    compactLive();
    s_current = previous ? previous : this;
}

}  // namespace velmora
