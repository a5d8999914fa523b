#include "platform/physics/Physics.h"

#include <algorithm>

namespace velmora {

// ---- world --------------------------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
    if (c._worldIndex >= 0) return;
    c._worldIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    _orderDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    int i = c._worldIndex;
    if (i < 0 || i >= static_cast<int>(_colliders.size()) || _colliders[i] != &c) return;
    _colliders[i] = _colliders.back();
    _colliders[i]->_worldIndex = i;
    _colliders.pop_back();
    c._worldIndex = -1;
    _orderDirty = true;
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
    for (Collider* c : _colliders) c->_worldIndex = -1;
    _colliders.clear();
    _bodies.clear();
    _entries.clear();
    _order.clear();
    _contacts.clear();
    _orderDirty = true;
}

void PhysicsWorld::integrate(float dt) {
    for (auto& r : std::vector<Ref<Rigidbody>>(_bodies)) {
        Rigidbody* b = r.get();
        if (!b || b->isKinematic) continue;
        if (b->useGravity) b->velocity += GRAVITY * dt;
        Transform& t = b->transform();
        t.setPosition(t.position() + b->velocity * dt);
    }
}

void PhysicsWorld::prepare() {
    ++_stamp;
    // Bodies are few: walking their subtrees finds the colliders they carry without asking every
    // collider of the track for its parents each step.
    for (auto& r : _bodies) {
        Rigidbody* b = r.get();
        if (!b || !b->detectCollisions) continue;
        for (auto& c : b->getComponentsInChildren<Collider>()) c->_bodyStamp = _stamp;
    }
    _entries.resize(_colliders.size());
    for (size_t i = 0; i < _colliders.size(); ++i) {
        Collider* c = _colliders[i];
        Entry& e = _entries[i];
        e.collider = c;
        e.shape = c->worldShape();
        e.bounds = e.shape.bounds();
        e.hasBody = false;
        if (c->_bodyStamp == _stamp) {
            Ref<Rigidbody> body = c->attachedRigidbody();   // the nearest body decides
            e.hasBody = body && body->detectCollisions && body->isActiveAndEnabled();
        }
    }
}

bool PhysicsWorld::qualifies(const Entry& x, const Entry& y) const {
    if (!x.collider->isTrigger && !y.collider->isTrigger) return false;
    if (!x.hasBody && !y.hasBody) return false;
    // Parts of one body do not trigger each other.
    if (x.hasBody && y.hasBody && x.collider->attachedRigidbody() == y.collider->attachedRigidbody()) return false;
    return true;
}

void PhysicsWorld::addPair(std::vector<ColliderPair>& out, const Entry& x, const Entry& y) const {
    if (!x.bounds.overlaps(y.bounds) || !qualifies(x, y) || !shapesOverlap(x.shape, y.shape)) return;
    if (x.collider->serial() < y.collider->serial()) out.push_back({x.collider, y.collider});
    else out.push_back({y.collider, x.collider});
}

static void sortPairs(std::vector<ColliderPair>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const ColliderPair& p, const ColliderPair& q) {
        if (p.a->serial() != q.a->serial()) return p.a->serial() < q.a->serial();
        return p.b->serial() < q.b->serial();
    });
}

std::vector<ColliderPair> PhysicsWorld::findPairs() {
    prepare();
    const int n = static_cast<int>(_entries.size());
    if (_orderDirty || static_cast<int>(_order.size()) != n) {
        _order.resize(n);
        for (int i = 0; i < n; ++i) _order[i] = {_entries[i].bounds.min.z, i};
        std::sort(_order.begin(), _order.end(), [](const SortKey& a, const SortKey& b) { return a.minZ < b.minZ; });
        _orderDirty = false;
    } else {
        // Most colliders stand still between steps: the last order is nearly sorted.
        for (SortKey& k : _order) k.minZ = _entries[k.entry].bounds.min.z;
        for (int k = 1; k < n; ++k) {
            SortKey v = _order[k];
            int j = k - 1;
            while (j >= 0 && _order[j].minZ > v.minZ) { _order[j + 1] = _order[j]; --j; }
            _order[j + 1] = v;
        }
    }
    float maxLength = 0;
    for (auto& e : _entries) maxLength = std::max(maxLength, e.bounds.max.z - e.bounds.min.z);

    // Only pairs with a body can raise events: the sweep keeps the open body intervals, and each
    // body looks back over the colliders that opened before it.
    std::vector<ColliderPair> out;
    std::vector<int> openBodies;
    for (int k = 0; k < n; ++k) {
        const Entry& e = _entries[_order[k].entry];
        std::erase_if(openBodies, [&](int j) { return _entries[j].bounds.max.z < e.bounds.min.z; });
        for (int j : openBodies) addPair(out, _entries[j], e);
        if (!e.hasBody) continue;
        for (int kk = k - 1; kk >= 0; --kk) {
            const Entry& o = _entries[_order[kk].entry];
            if (o.bounds.min.z < e.bounds.min.z - maxLength) break;
            if (!o.hasBody && o.bounds.max.z >= e.bounds.min.z) addPair(out, o, e);
        }
        openBodies.push_back(_order[k].entry);
    }
    sortPairs(out);
    return out;
}

std::vector<ColliderPair> PhysicsWorld::findPairsBruteForce() {
    prepare();
    std::vector<ColliderPair> out;
    for (size_t i = 0; i < _entries.size(); ++i)
        for (size_t j = i + 1; j < _entries.size(); ++j) addPair(out, _entries[i], _entries[j]);
    sortPairs(out);
    return out;
}

void PhysicsWorld::dispatch(Collider& self, Collider& other, bool enter) {
    std::vector<Ref<Component>> receivers;
    for (auto& c : self.gameObject().components()) receivers.emplace_back(c.get());
    Runtime& rt = Runtime::current();
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (enter) rt.guarded(*c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
        else rt.guarded(*c, "onTriggerExit", [&] { c->onTriggerExit(other); });
    }
}

void PhysicsWorld::triggerStep() {
    integrate(Time::deltaTime());
    std::vector<ColliderPair> pairs = findPairs();
    std::vector<Contact> now;
    now.reserve(pairs.size());
    for (auto& p : pairs) now.push_back({p.a->serial(), p.b->serial(), Ref<Collider>(p.a), Ref<Collider>(p.b)});

    auto before = [](const Contact& x, const Contact& y) {
        return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
    };
    std::vector<Contact> ended, started;
    std::set_difference(_contacts.begin(), _contacts.end(), now.begin(), now.end(), std::back_inserter(ended), before);
    std::set_difference(now.begin(), now.end(), _contacts.begin(), _contacts.end(), std::back_inserter(started), before);
    _contacts = std::move(now);

    for (auto& c : ended) {
        // A destroyed side cannot be handed out as `other`: the pair ends silently.
        if (!c.a || !c.b) continue;
        dispatch(*c.a, *c.b, false);
        if (c.a && c.b) dispatch(*c.b, *c.a, false);
    }
    for (auto& c : started) {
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
