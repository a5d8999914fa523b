#include <algorithm>

#include "platform/physics/Physics.h"
#include "platform/physics/WorldPose.h"

namespace velmora {

namespace {

// Steps a moved collider has to stand still before it joins the resting list (merging is a pass
// over that list, so a collider that moves now and then does not pay it each time).
constexpr int REST_AFTER = 30;

// Orders pairs (and the contacts made of them) by their sides' serials.
constexpr auto bySerials = [](const auto& p, const auto& q) {
    return p.serialA != q.serialA ? p.serialA < q.serialA : p.serialB < q.serialB;
};

constexpr auto byMinZ = [](const auto& a, const auto& b) { return a.bounds.min.z < b.bounds.min.z; };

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
    e.serial = c.serial();
    e.place = Place::Fresh;
    _watch[slot] = Watch{};
    _watch[slot].collider = &c;
    _watch[slot].transform = &c.transform();
    c._worldIndex = slot;
    c._world = this;
    if (!_movedList) _movedList = &runtime().movedTransforms();
    c.transform().watch(*_movedList);
    e.nextHere = c.transform().watchKey();
    c.transform().setWatchKey(slot);
    _fresh.push_back(slot);
    _bodiesChanged = true;
    ++_count;
}

void PhysicsWorld::unlinkHere(int i) {
    Transform& t = _entries[i].collider->transform();
    if (t.watchKey() == i) {
        t.setWatchKey(_entries[i].nextHere);
        return;
    }
    for (int k = t.watchKey(); k >= 0; k = _entries[k].nextHere)
        if (_entries[k].nextHere == i) {
            _entries[k].nextHere = _entries[i].nextHere;
            return;
        }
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
    // The pairs of the last step hold it by address: it may be freed before the next step, which
    // drops them before it reads any (one sweep for all that left, not one per collider).
    _leftSlots.push_back(i);
    if (e.reshapeListed) std::erase(_reshaped, i);
    unlinkHere(i);
    e = Entry{};
    _watch[i] = Watch{};
    _freeSlots.push_back(i);
    c._worldIndex = -1;
    c._world = nullptr;
    c.transform().unwatch();
    _bodiesChanged = true;
    --_count;
}

void PhysicsWorld::add(Rigidbody& b) {
    for (auto& r : _bodies)
        if (r.get() == &b) return;
    _bodies.emplace_back(&b);
    _bodiesChanged = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
    std::erase_if(_bodies, [&](const Ref<Rigidbody>& r) { return !r || r.get() == &b; });
    _bodiesChanged = true;
}

void PhysicsWorld::clear() {
    for (Entry& e : _entries)
        if (e.collider) {
            e.collider->_worldIndex = -1;
            e.collider->_world = nullptr;
            e.collider->transform().unwatch();
            e.collider->transform().setWatchKey(-1);
        }
    _entries.clear();
    _reshaped.clear();
    if (_movedList) _movedList->clear();
    _watch.clear();
    _freeSlots.clear();
    _leftSlots.clear();
    _count = 0;
    _bodies.clear();
    _resting.clear();
    ++_restingVersion;
    _restingReach = 0;
    _awake.clear();
    _fresh.clear();
    _bodyEntries.clear();
    _lastBodyEntries.clear();
    _bodiesChanged = false;
    _bodyDetects.clear();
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
// Most moves change the position alone; `position` then holds the new one.
PhysicsWorld::Change PhysicsWorld::changeOf(const Watch& w, Vector3& position) {
    const ShapeInputs& in = w.inputs;
    const Collider& c = *w.collider;
    const Transform& t = *w.transform;
    // A sphere on its object's origin is the same shape however the object turns: a spinning
    // pickup stands still here, keeps its place among the resting and is not tested each step.
    const bool turns = c._kind != WorldShape::Kind::Sphere || !(c._center == Vector3{});
    if (t.parent()) {
        WorldPose p = worldPose(t);
        if (!((!turns || p.rotation == in.rotation) && p.scale == in.scale)) return Change::Shape;
        position = p.position;
    } else {
        if (!((!turns || t.localRotation() == in.rotation) && t.localScale() == in.scale)) return Change::Shape;
        position = t.localPosition();
    }
    if (!(c._center == in.center)) return Change::Shape;
    bool same = false;
    switch (c._kind) {
        case WorldShape::Kind::Box: {
            Vector3 size = static_cast<const BoxCollider&>(c).size();
            same = size.x == in.a && size.y == in.b && size.z == in.c;
            break;
        }
        case WorldShape::Kind::Sphere: same = static_cast<const SphereCollider&>(c).radius() == in.a; break;
        case WorldShape::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            same = capsule.radius() == in.a && capsule.height() == in.b &&
                   static_cast<float>(capsule.direction()) == in.c;
            break;
        }
    }
    if (!same) return Change::Shape;
    return position == in.position ? Change::None : Change::Position;
}

// Which body carries which collider changes only when colliders or bodies come or go, a parent
// changes or a body's detectCollisions is switched; a step without any of these keeps the last
// answer.
bool PhysicsWorld::bodiesMayHaveChanged() {
    bool changed = _bodiesChanged || (_movedList && _movedList->reparented());
    _bodiesChanged = false;
    if (_bodyDetects.size() != _bodies.size()) {
        _bodyDetects.assign(_bodies.size(), 2);
        changed = true;
    }
    for (size_t k = 0; k < _bodies.size(); ++k) {
        const Rigidbody* b = _bodies[k].get();
        const uint8_t detects = b && b->detectCollisions ? 1 : 0;
        if (_bodyDetects[k] != detects) {
            _bodyDetects[k] = detects;
            changed = true;
        }
    }
    return changed;
}

// Bodies are few: walking their subtrees finds the colliders they carry without asking every
// collider of the track for its parents.
void PhysicsWorld::markBodies() {
    if (!bodiesMayHaveChanged()) return;
    _lastBodyEntries.swap(_bodyEntries);
    _bodyEntries.clear();
    for (auto& r : _bodies) {
        Rigidbody* b = r.get();
        if (!b || !b->detectCollisions) continue;
        b->gameObject().visit(false, [&](const GameObject& o) {
            for (int i = o.transform().watchKey(); i >= 0; i = _entries[i].nextHere) {
                Entry& e = _entries[i];
                if (e.collider->_bodyStamp == _stamp) continue;
                // The nearest body decides: one that does not detect leaves the collider without one.
                Ref<Rigidbody> nearest = e.collider->attachedRigidbody();
                if (!nearest || !nearest->detectCollisions || !nearest->isActiveAndEnabled()) continue;
                e.collider->_bodyStamp = _stamp;
                if (!e.hasBody || e.body != nearest.get()) moved(i);
                e.hasBody = true;
                e.body = nearest.get();
                _bodyEntries.push_back(i);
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
    Watch& w = _watch[i];
    w.inputs = in;
    Entry& e = _entries[i];
    e.shape = e.collider->turnedShape(in.rotation, in.scale);
    w.turnedCenter = e.shape.center;
    w.turnedA = e.shape.segmentA;
    w.turnedB = e.shape.segmentB;
    e.shape.shift(in.position);
    e.bounds = e.shape.bounds();
    moved(i);
}

void PhysicsWorld::shiftTo(int i, Vector3 position) {
    Watch& w = _watch[i];
    w.inputs.position = position;
    Entry& e = _entries[i];
    e.shape.center = w.turnedCenter;
    e.shape.segmentA = w.turnedA;
    e.shape.segmentB = w.turnedB;
    e.shape.shift(position);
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
            _merge.push_back({_entries[i].bounds, i});
        }
    _fresh.clear();
    for (size_t k = 0; k < _awake.size();) {
        Entry& e = _entries[_awake[k]];
        if (e.movedStamp != _stamp && ++e.stillSteps >= REST_AFTER) {
            int i = _awake[k];
            leavePlace(e);
            _merge.push_back({e.bounds, i});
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
    if (!w.collider || e.place == Place::Fresh) return;
    Vector3 position;
    const Change change = changeOf(w, position);
    if (change == Change::None) return;
    if (change == Change::Position) shiftTo(i, position);
    else place(i, inputsOf(*w.collider, *w.transform));
    if (e.place == Place::Resting) {
        leavePlace(e);
        e.place = Place::Awake;
        e.slot = static_cast<int>(_awake.size());
        _awake.push_back(i);
    }
}

void PhysicsWorld::recheckBelow(const Transform& t) {
    if (t.watchedBelow() == 0) return;
    for (int i = t.watchKey(); i >= 0; i = _entries[i].nextHere) recheck(i);
    for (const Transform* child : t.children()) recheckBelow(*child);
}

// Merges the colliders that came to rest into the sorted resting list (in the same pass as
// dropping the ones that left it).
void PhysicsWorld::settle() {
    if (_merge.empty()) return;
    std::sort(_merge.begin(), _merge.end(), byMinZ);
    std::erase_if(_resting, [](const RestKey& k) { return k.entry < 0; });
    const size_t mid = _resting.size();
    _resting.insert(_resting.end(), _merge.begin(), _merge.end());
    mergeRuns(_resting, mid, _merge, byMinZ);
    ++_restingVersion;
    _restingReach = 0;
    for (size_t k = 0; k < _resting.size(); ++k) {
        const RestKey& key = _resting[k];
        _entries[key.entry].slot = static_cast<int>(k);
        _restingReach = std::max(_restingReach, key.bounds.max.z - key.bounds.min.z);
    }
}

void PhysicsWorld::testPair(int x, int y) {
    const Entry& a = _entries[x];
    const Entry& b = _entries[y];
    if (!a.hasBody && !b.hasBody) return;
    if (!a.bounds.overlaps(b.bounds) || !shapesOverlap(a.shape, b.shape)) return;
    _overlaps.push_back(overlapOf(a, x, b, y));
}

PhysicsWorld::Overlap PhysicsWorld::overlapOf(const Entry& x, int slotX, const Entry& y, int slotY) {
    Rigidbody* bodyX = x.hasBody ? x.body : nullptr;
    Rigidbody* bodyY = y.hasBody ? y.body : nullptr;
    if (x.serial < y.serial) return {x.serial, y.serial, x.collider, y.collider, bodyX, bodyY, slotX, slotY};
    return {y.serial, x.serial, y.collider, x.collider, bodyY, bodyX, slotY, slotX};
}

// Every pair of a moved collider that may touch it. A pair needs a body on one side: a moved
// collider without one only looks at the colliders with a body.
void PhysicsWorld::testMoved(int m) {
    Entry& e = _entries[m];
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
    const Bounds bounds = e.bounds;
    // The keys from `k` on whose stretch of Z reaches `bounds`.
    auto scan = [&](const std::vector<RestKey>& keys, size_t k) {
        for (; k < keys.size() && keys[k].bounds.min.z <= bounds.max.z; ++k) {
            const RestKey& key = keys[k];
            if (key.entry < 0 || key.entry == m || !key.bounds.overlaps(bounds) || testedFromOther(key.entry)) continue;
            testPair(m, key.entry);
        }
    };
    auto firstFrom = [](const std::vector<RestKey>& keys, float z) {
        return static_cast<size_t>(
            std::lower_bound(keys.begin(), keys.end(), z,
                             [](const RestKey& key, float at) { return key.bounds.min.z < at; }) -
            keys.begin());
    };
    const float lo = bounds.min.z - _restingReach;
    size_t k;
    if (e.restHintVersion == _restingVersion) {
        k = std::min(static_cast<size_t>(e.restHint), _resting.size());
        while (k > 0 && _resting[k - 1].bounds.min.z >= lo) --k;
        while (k < _resting.size() && _resting[k].bounds.min.z < lo) ++k;
    } else {
        k = firstFrom(_resting, lo);
    }
    e.restHint = static_cast<int>(k);
    e.restHintVersion = _restingVersion;
    scan(_resting, k);
    scan(_awakeKeys, firstFrom(_awakeKeys, bounds.min.z - _awakeReach));
}

bool PhysicsWorld::qualifies(const Overlap& p) {
    if (!p.bodyA && !p.bodyB) return false;
    // Parts of one body do not trigger each other.
    if (p.bodyA == p.bodyB) return false;
    return p.a->isTrigger || p.b->isTrigger;
}

void PhysicsWorld::markMoved(bool on) {
    _movedBits.resize((_entries.size() + 63) / 64);
    auto mark = [&](int m) {
        const uint64_t bit = uint64_t{1} << (m % 64);
        uint64_t& word = _movedBits[static_cast<size_t>(m) / 64];
        word = on ? word | bit : word & ~bit;
    };
    for (int m : _movedNow) mark(m);
    for (int m : _leftSlots) mark(m);
}

void PhysicsWorld::collectPairs(std::vector<Overlap>& out) {
    prepare();
    // Pairs between colliders that did not move keep what they were; the moved ones are tested anew.
    markMoved(true);
    std::erase_if(_overlaps, [&](const Overlap& p) { return movedNow(p.slotA) || movedNow(p.slotB); });
    markMoved(false);
    _leftSlots.clear();
    const size_t kept = _overlaps.size();
    settle();
    _awakeKeys.clear();
    _awakeReach = 0;
    for (int o : _awake) {
        const Bounds& b = _entries[o].bounds;
        _awakeKeys.push_back({b, o});
        _awakeReach = std::max(_awakeReach, b.max.z - b.min.z);
    }
    std::sort(_awakeKeys.begin(), _awakeKeys.end(), byMinZ);
    for (int m : _movedNow) testMoved(m);
    std::sort(_overlaps.begin() + static_cast<std::ptrdiff_t>(kept), _overlaps.end(), bySerials);
    mergeRuns(_overlaps, kept, _kept, bySerials);
    out.clear();
    for (const Overlap& p : _overlaps)
        if (qualifies(p)) out.push_back(p);
}

std::vector<ColliderPair> PhysicsWorld::findPairs() {
    collectPairs(_pairs);
    std::vector<ColliderPair> out;
    for (const Overlap& p : _pairs) out.push_back({p.a, p.b});
    return out;
}

std::vector<ColliderPair> PhysicsWorld::findPairsBruteForce() {
    collectPairs(_pairs);
    // Shapes made afresh, so that the reference does not share what the world keeps between steps.
    std::vector<Entry> now;
    std::vector<int> slots;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const Entry& e = _entries[i];
        if (!e.collider) continue;
        now.push_back(e);
        now.back().shape = e.collider->worldShape();
        now.back().bounds = now.back().shape.bounds();
        slots.push_back(static_cast<int>(i));
    }
    std::vector<Overlap> found;
    for (size_t i = 0; i < now.size(); ++i)
        for (size_t j = i + 1; j < now.size(); ++j) {
            const Entry& x = now[i];
            const Entry& y = now[j];
            if (!x.bounds.overlaps(y.bounds)) continue;
            Overlap p = overlapOf(x, slots[i], y, slots[j]);
            if (qualifies(p) && shapesOverlap(x.shape, y.shape)) found.push_back(p);
        }
    std::sort(found.begin(), found.end(), bySerials);
    std::vector<ColliderPair> out;
    for (const Overlap& p : found) out.push_back({p.a, p.b});
    return out;
}

void PhysicsWorld::dispatch(Collider& self, Collider& other, bool enter) {
    // A snapshot: the calls may add or remove components of this object. Only the components whose
    // type has the hook are in it; the others would do nothing.
    const uint8_t hook = enter ? TRIGGER_ENTER_HOOK : TRIGGER_EXIT_HOOK;
    const size_t from = _receivers.size();
    for (auto& c : self.gameObject().components())
        if (c->triggerHooks() & hook) _receivers.emplace_back(c.get());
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
    integrate(Time::deltaTime(runtime()));
    collectPairs(_pairs);
    // One walk over the last step's contacts and this step's pairs, both by serials: a contact
    // that goes on keeps its references, only the new ones take theirs.
    _ended.clear();
    _started.clear();
    _next.clear();
    size_t i = 0, j = 0;
    while (i < _contacts.size() || j < _pairs.size()) {
        if (j == _pairs.size() || (i < _contacts.size() && bySerials(_contacts[i], _pairs[j]))) {
            _ended.push_back(std::move(_contacts[i++]));
        } else if (i == _contacts.size() || bySerials(_pairs[j], _contacts[i])) {
            const Overlap& p = _pairs[j++];
            _next.push_back({p.serialA, p.serialB, Ref<Collider>(p.a), Ref<Collider>(p.b)});
            _started.push_back(_next.back());
        } else {
            _next.push_back(std::move(_contacts[i++]));
            ++j;
        }
    }
    _contacts.swap(_next);

    for (auto& c : _ended) {
        // A destroyed side cannot be handed out as `other`: the pair ends silently.
        if (!c.a || !c.b) continue;
        dispatch(*c.a, *c.b, false);
        if (c.a && c.b) dispatch(*c.b, *c.a, false);
    }
    bool dropped = false;
    for (auto& c : _started) {
        // An earlier call of this step switched a side off or destroyed it: the overlap no longer
        // counts, so it never starts and no exit may follow for it. Its contact loses both sides
        // here and leaves the list in one pass after the loop (a crowd taken at once would move
        // the list once per pair); a contact without sides ends silently either way.
        if (!c.a || !c.b || !c.a->isActiveAndEnabled() || !c.b->isActiveAndEnabled()) {
            auto it = std::lower_bound(_contacts.begin(), _contacts.end(), c, bySerials);
            if (it != _contacts.end() && !bySerials(c, *it)) {
                it->a.reset();
                it->b.reset();
                dropped = true;
            }
            continue;
        }
        dispatch(*c.a, *c.b, true);
        if (c.a && c.b) dispatch(*c.b, *c.a, true);
    }
    if (dropped) std::erase_if(_contacts, [](const Contact& c) { return !c.a && !c.b; });
}

}  // namespace velmora
