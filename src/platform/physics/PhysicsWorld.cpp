#include <algorithm>

#include "platform/physics/Physics.h"
#include "platform/physics/WorldPose.h"

namespace velmora {

namespace {

// Steps a moved collider has to stand still before it joins the resting list (merging is a pass
// over that list, so a collider that moves now and then does not pay it each time).
constexpr int REST_AFTER = 30;

bool bySerials(const ColliderPair& p, const ColliderPair& q) {
    if (p.a->serial() != q.a->serial()) return p.a->serial() < q.a->serial();
    return p.b->serial() < q.b->serial();
}

// Merges the sorted runs [0, mid) and [mid, end) of `v` through `scratch`; the two swap, so both
// keep their capacity (std::inplace_merge takes a buffer from the heap each time).
template <class T, class Less>
void mergeRuns(std::vector<T>& v, size_t mid, std::vector<T>& scratch, Less less) {
    if (mid == 0 || mid == v.size()) return;
    scratch.clear();
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(mid);
    std::merge(v.begin(), middle, middle, v.end(), std::back_inserter(scratch), less);
    v.swap(scratch);
}

ColliderPair ordered(Collider* x, Collider* y) {
    return x->serial() < y->serial() ? ColliderPair{x, y} : ColliderPair{y, x};
}

}  // namespace

void PhysicsWorld::add(Collider& c) {
    if (c._worldIndex >= 0) return;
    int slot;
    if (_freeSlots.empty()) {
        slot = static_cast<int>(_entries.size());
        _entries.emplace_back();
        _watch.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    Entry& e = _entries[slot];
    e = Entry{};
    e.collider = &c;
    e.place = Place::Fresh;
    _watch[slot] = {&c, &c.transform(), {}};
    c._worldIndex = slot;
    c._world = this;
    if (!_movedList) _movedList = &runtime().movedTransforms();
    c.transform().watch(*_movedList);
    _fresh.push_back(slot);
    ++_count;
}

void PhysicsWorld::leavePlace(Entry& e) {
    if (e.place == Place::Resting) {
        _resting[e.slot].entry = -1;
    } else if (e.place == Place::Awake) {
        int last = _awake.back();
        _awake[e.slot] = last;
        _entries[last].slot = e.slot;
        _awake.pop_back();
    }
    e.slot = -1;
}

void PhysicsWorld::remove(Collider& c) {
    int i = c._worldIndex;
    if (i < 0 || i >= static_cast<int>(_entries.size()) || _entries[i].collider != &c) return;
    Entry& e = _entries[i];
    leavePlace(e);
    // The pairs of the last step hold it by address: it may be freed before the next step.
    std::erase_if(_overlaps, [&](const ColliderPair& p) { return p.a == &c || p.b == &c; });
    if (e.reshapeListed) std::erase(_reshaped, i);
    e = Entry{};
    _watch[i] = Watch{};
    _freeSlots.push_back(i);
    c._worldIndex = -1;
    c._world = nullptr;
    c.transform().unwatch();
    --_count;
}

void PhysicsWorld::add(Rigidbody& b) {
    for (auto& r : _bodies)
        if (r.get() == &b) return;
    _bodies.emplace_back(&b);
}

void PhysicsWorld::remove(Rigidbody& b) {
    std::erase_if(_bodies, [&](const Ref<Rigidbody>& r) { return !r || r.get() == &b; });
}

void PhysicsWorld::clear() {
    for (Entry& e : _entries)
        if (e.collider) {
            e.collider->_worldIndex = -1;
            e.collider->_world = nullptr;
            e.collider->transform().unwatch();
        }
    _entries.clear();
    _reshaped.clear();
    if (_movedList) _movedList->clear();
    _watch.clear();
    _freeSlots.clear();
    _count = 0;
    _bodies.clear();
    _resting.clear();
    _restingReach = 0;
    _awake.clear();
    _fresh.clear();
    _bodyEntries.clear();
    _lastBodyEntries.clear();
    _overlaps.clear();
    _contacts.clear();
}

void PhysicsWorld::integrate(float dt) {
    // Indexes, not iterators: setting a position runs no game code, but the list is the world's.
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody* b = _bodies[i].get();
        if (!b || b->isKinematic) continue;
        if (b->useGravity) b->velocity += GRAVITY * dt;
        Transform& t = b->transform();
        t.setPosition(t.position() + b->velocity * dt);
    }
}

PhysicsWorld::ShapeInputs PhysicsWorld::inputsOf(const Collider& c, const Transform& t) {
    ShapeInputs in;
    WorldPose p = worldPose(t);
    in.position = p.position;
    in.rotation = p.rotation;
    in.scale = p.scale;
    in.center = c._center;
    switch (c._kind) {
        case WorldShape::Kind::Box: {
            Vector3 size = static_cast<const BoxCollider&>(c).size();
            in.a = size.x, in.b = size.y, in.c = size.z;
            break;
        }
        case WorldShape::Kind::Sphere: in.a = static_cast<const SphereCollider&>(c).radius(); break;
        case WorldShape::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            in.a = capsule.radius(), in.b = capsule.height(), in.c = static_cast<float>(capsule.direction());
            break;
        }
    }
    return in;
}

// Reads the live values in place: a transform listed as moved often has not moved its colliders
// (a setter given the value it had), and building the inputs first costs more than comparing.
bool PhysicsWorld::unchanged(const Watch& w) {
    const ShapeInputs& in = w.inputs;
    const Collider& c = *w.collider;
    const Transform& t = *w.transform;
    if (t.parent()) {
        WorldPose p = worldPose(t);
        if (!(p.position == in.position && p.rotation == in.rotation && p.scale == in.scale)) return false;
    } else if (!(t.localPosition() == in.position && t.localRotation() == in.rotation && t.localScale() == in.scale)) {
        return false;
    }
    if (!(c._center == in.center)) return false;
    switch (c._kind) {
        case WorldShape::Kind::Box: {
            Vector3 size = static_cast<const BoxCollider&>(c).size();
            return size.x == in.a && size.y == in.b && size.z == in.c;
        }
        case WorldShape::Kind::Sphere: return static_cast<const SphereCollider&>(c).radius() == in.a;
        case WorldShape::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return capsule.radius() == in.a && capsule.height() == in.b &&
                   static_cast<float>(capsule.direction()) == in.c;
        }
    }
    return false;
}

// Bodies are few: walking their subtrees finds the colliders they carry without asking every
// collider of the track for its parents each step.
void PhysicsWorld::markBodies() {
    _lastBodyEntries.swap(_bodyEntries);
    _bodyEntries.clear();
    for (auto& r : _bodies) {
        Rigidbody* b = r.get();
        if (!b || !b->detectCollisions) continue;
        b->gameObject().visit(false, [&](const GameObject& o) {
            for (auto& comp : o.components())
                if (auto* c = comp->as<Collider>(); c && c->_worldIndex >= 0 && c->_bodyStamp != _stamp) {
                    c->_bodyStamp = _stamp;
                    Ref<Rigidbody> nearest = c->attachedRigidbody();   // the nearest body decides
                    Entry& e = _entries[c->_worldIndex];
                    Rigidbody* now = nearest && nearest->detectCollisions && nearest->isActiveAndEnabled()
                                         ? nearest.get()
                                         : nullptr;
                    if (!now) continue;
                    if (!e.hasBody) moved(c->_worldIndex);
                    e.hasBody = true;
                    e.body = now;
                    _bodyEntries.push_back(c->_worldIndex);
                }
            return true;
        });
    }
    // Colliders that had a body last step and lost it: their pairs change as if they moved.
    for (int i : _lastBodyEntries) {
        Entry& e = _entries[i];
        if (!e.collider || !e.hasBody || e.collider->_bodyStamp == _stamp) continue;
        e.hasBody = false;
        e.body = nullptr;
        moved(i);
    }
}

void PhysicsWorld::moved(int i) {
    Entry& e = _entries[i];
    if (e.movedStamp == _stamp) return;
    e.movedStamp = _stamp;
    e.stillSteps = 0;
    _movedNow.push_back(i);
}

void PhysicsWorld::place(int i, const ShapeInputs& in) {
    _watch[i].inputs = in;
    Entry& e = _entries[i];
    e.shape = e.collider->shapeAt({in.position, in.rotation, in.scale});
    e.bounds = e.shape.bounds();
    moved(i);
}

void PhysicsWorld::prepare() {
    ++_stamp;
    _movedNow.clear();
    markBodies();
    for (int i : _fresh)
        if (_entries[i].place == Place::Fresh) place(i, inputsOf(*_watch[i].collider, *_watch[i].transform));
    // Only what may have moved is looked at: the transforms that moved and the reshaped colliders.
    if (_movedList) {
        for (const Transform* t : _movedList->list())
            if (t) recheckBelow(*t);
        _movedList->clear();
    }
    for (int i : _reshaped) {
        _entries[i].reshapeListed = false;
        recheck(i);
    }
    _reshaped.clear();
    // Fresh colliders go straight to the resting list; the others once they stood still a while.
    _merge.clear();
    // A slot freed and taken again before this step is listed twice: it must rest once.
    for (int i : _fresh)
        if (_entries[i].place == Place::Fresh) {
            _entries[i].place = Place::Resting;
            _merge.push_back({_entries[i].bounds.min.z, i});
        }
    _fresh.clear();
    for (size_t k = 0; k < _awake.size();) {
        Entry& e = _entries[_awake[k]];
        if (e.movedStamp != _stamp && ++e.stillSteps >= REST_AFTER) {
            int i = _awake[k];
            leavePlace(e);
            _merge.push_back({e.bounds.min.z, i});
        } else {
            ++k;
        }
    }
    for (RestKey& k : _merge) _entries[k.entry].place = Place::Resting;
}

void PhysicsWorld::reshaped(Collider& c) {
    Entry& e = _entries[c._worldIndex];
    if (e.reshapeListed) return;
    e.reshapeListed = true;
    _reshaped.push_back(c._worldIndex);
}

void PhysicsWorld::recheck(int i) {
    const Watch& w = _watch[i];
    Entry& e = _entries[i];
    if (!w.collider || e.place == Place::Fresh || unchanged(w)) return;
    place(i, inputsOf(*w.collider, *w.transform));
    if (e.place == Place::Resting) {
        leavePlace(e);
        e.place = Place::Awake;
        e.slot = static_cast<int>(_awake.size());
        _awake.push_back(i);
    }
}

void PhysicsWorld::recheckBelow(const Transform& t) {
    if (t.watchedBelow() == 0) return;
    if (t.watchedHere() > 0)
        for (auto& comp : t.gameObject().components())
            if (auto* c = comp->as<Collider>(); c && c->_world == this) recheck(c->_worldIndex);
    for (const Transform* child : t.children()) recheckBelow(*child);
}

// Merges the colliders that came to rest into the sorted resting list (in the same pass as
// dropping the ones that left it).
void PhysicsWorld::settle() {
    if (_merge.empty()) return;
    auto byZ = [](const RestKey& a, const RestKey& b) { return a.minZ < b.minZ; };
    std::sort(_merge.begin(), _merge.end(), byZ);
    std::erase_if(_resting, [](const RestKey& k) { return k.entry < 0; });
    const size_t mid = _resting.size();
    _resting.insert(_resting.end(), _merge.begin(), _merge.end());
    mergeRuns(_resting, mid, _merge, byZ);
    _restingReach = 0;
    for (size_t k = 0; k < _resting.size(); ++k) {
        Entry& e = _entries[_resting[k].entry];
        e.slot = static_cast<int>(k);
        _restingReach = std::max(_restingReach, e.bounds.max.z - e.bounds.min.z);
    }
}

void PhysicsWorld::testPair(int x, int y) {
    const Entry& a = _entries[x];
    const Entry& b = _entries[y];
    if (!a.hasBody && !b.hasBody) return;
    if (!a.bounds.overlaps(b.bounds) || !shapesOverlap(a.shape, b.shape)) return;
    _overlaps.push_back(ordered(a.collider, b.collider));
}

// Every pair of a moved collider that may touch it. A pair needs a body on one side: a moved
// collider without one only looks at the colliders with a body.
void PhysicsWorld::testMoved(int m) {
    const Entry& e = _entries[m];
    // Two moved colliders meet once: from the one with the body, or the lower slot of two bodies.
    auto testedFromOther = [&](int o) {
        const Entry& other = _entries[o];
        return other.movedStamp == _stamp && other.hasBody && (!e.hasBody || o < m);
    };
    if (!e.hasBody) {
        for (int o : _bodyEntries)
            if (!testedFromOther(o)) testPair(m, o);
        return;
    }
    const float lo = e.bounds.min.z - _restingReach;
    auto it = std::lower_bound(_resting.begin(), _resting.end(), lo,
                               [](const RestKey& k, float z) { return k.minZ < z; });
    for (; it != _resting.end() && it->minZ <= e.bounds.max.z; ++it) {
        int o = it->entry;
        if (o < 0 || o == m || testedFromOther(o)) continue;
        testPair(m, o);
    }
    for (int o : _awake) {
        if (o == m || testedFromOther(o)) continue;
        testPair(m, o);
    }
}

bool PhysicsWorld::qualifies(const Entry& x, const Entry& y) const {
    if (!x.collider->isTrigger && !y.collider->isTrigger) return false;
    if (!x.hasBody && !y.hasBody) return false;
    // Parts of one body do not trigger each other.
    if (x.hasBody && y.hasBody && x.collider->attachedRigidbody() == y.collider->attachedRigidbody()) return false;
    return true;
}

void PhysicsWorld::collectPairs(std::vector<ColliderPair>& out) {
    prepare();
    // Pairs between colliders that did not move keep what they were; the moved ones are tested anew.
    auto movedSide = [&](const ColliderPair& p) {
        return _entries[p.a->_worldIndex].movedStamp == _stamp || _entries[p.b->_worldIndex].movedStamp == _stamp;
    };
    std::erase_if(_overlaps, movedSide);
    const size_t kept = _overlaps.size();
    settle();
    for (int m : _movedNow) testMoved(m);
    std::sort(_overlaps.begin() + static_cast<std::ptrdiff_t>(kept), _overlaps.end(), bySerials);
    mergeRuns(_overlaps, kept, _kept, bySerials);
    out.clear();
    for (const ColliderPair& p : _overlaps)
        if (qualifies(_entries[p.a->_worldIndex], _entries[p.b->_worldIndex])) out.push_back(p);
}

std::vector<ColliderPair> PhysicsWorld::findPairs() {
    std::vector<ColliderPair> out;
    collectPairs(out);
    return out;
}

std::vector<ColliderPair> PhysicsWorld::findPairsBruteForce() {
    std::vector<ColliderPair> out;
    collectPairs(out);
    out.clear();
    // Shapes made afresh, so that the reference does not share what the world keeps between steps.
    std::vector<Entry> now;
    for (const Entry& e : _entries) {
        if (!e.collider) continue;
        now.push_back(e);
        now.back().shape = e.collider->worldShape();
        now.back().bounds = now.back().shape.bounds();
    }
    for (size_t i = 0; i < now.size(); ++i)
        for (size_t j = i + 1; j < now.size(); ++j) {
            const Entry& x = now[i];
            const Entry& y = now[j];
            if (!x.bounds.overlaps(y.bounds) || !qualifies(x, y) || !shapesOverlap(x.shape, y.shape)) continue;
            out.push_back(ordered(x.collider, y.collider));
        }
    std::sort(out.begin(), out.end(), bySerials);
    return out;
}

void PhysicsWorld::dispatch(Collider& self, Collider& other, bool enter) {
    // A snapshot: the calls may add or remove components of this object.
    const size_t from = _receivers.size();
    for (auto& c : self.gameObject().components()) _receivers.emplace_back(c.get());
    Runtime& rt = runtime();
    for (size_t k = from; k < _receivers.size(); ++k) {
        Component* c = _receivers[k].get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (enter) rt.guarded(*c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
        else rt.guarded(*c, "onTriggerExit", [&] { c->onTriggerExit(other); });
    }
    _receivers.resize(from);
}

void PhysicsWorld::triggerStep() {
    integrate(Time::deltaTime());
    collectPairs(_pairs);
    _now.clear();
    for (auto& p : _pairs) _now.push_back({p.a->serial(), p.b->serial(), Ref<Collider>(p.a), Ref<Collider>(p.b)});

    auto before = [](const Contact& x, const Contact& y) {
        return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
    };
    _ended.clear();
    _started.clear();
    std::set_difference(_contacts.begin(), _contacts.end(), _now.begin(), _now.end(), std::back_inserter(_ended),
                        before);
    std::set_difference(_now.begin(), _now.end(), _contacts.begin(), _contacts.end(), std::back_inserter(_started),
                        before);
    _contacts.swap(_now);

    for (auto& c : _ended) {
        // A destroyed side cannot be handed out as `other`: the pair ends silently.
        if (!c.a || !c.b) continue;
        dispatch(*c.a, *c.b, false);
        if (c.a && c.b) dispatch(*c.b, *c.a, false);
    }
    for (auto& c : _started) {
        // An earlier call of this step switched a side off or destroyed it: the overlap no longer
        // counts, so it never starts and no exit may follow for it.
        if (!c.a || !c.b || !c.a->isActiveAndEnabled() || !c.b->isActiveAndEnabled()) {
            auto it = std::lower_bound(_contacts.begin(), _contacts.end(), c, before);
            if (it != _contacts.end() && !before(c, *it)) _contacts.erase(it);
            continue;
        }
        dispatch(*c.a, *c.b, true);
        if (c.a && c.b) dispatch(*c.b, *c.a, true);
    }
}

}  // namespace velmora
