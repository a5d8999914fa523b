/*
 * Moves bodies, finds the collider pairs that overlap as triggers and reports to both objects when
 * such an overlap begins or ends. Components enter and leave the world as they are enabled and
 * disabled. `triggerStep` drives the rest: it integrates, has `findPairs` take a snapshot of all
 * shapes and sweep it along z, then compares the pairs with the contacts kept from the step
 * before. Both lists must be ordered by collider serial for that comparison, which is why pairs
 * are normalized and sorted before they are returned.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <numeric>

#include "platform/physics/WorldPose.h"

namespace velmora {

namespace {

// Squared distance between segments [p1,q1] and [p2,q2] (closest points by clamped parameters).
float segmentSegmentSqr(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    // The closest points are p1 + d1·s and p2 + d2·t with s and t in 0 to 1. Segments without
    // length are handled apart, since a and e serve as divisors.
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrLength(), e = d2.sqrLength(), f = Vector3::dot(d2, r);
    float s = 0, t = 0;
    if (a < 1e-12f && e < 1e-12f) return r.sqrLength();
    if (a < 1e-12f) {
        t = clamp01(f / e);
    } else {
        float c = Vector3::dot(d1, r);
        if (e < 1e-12f) {
            s = clamp01(-c / a);
        } else {
            float b = Vector3::dot(d1, d2);
            float denom = a * e - b * b;
            // The best s for the two infinite lines, clamped to the first segment. For parallel
            // lines denom vanishes and s = 0 serves as the start; t is then fitted to it.
            s = denom > 1e-12f ? clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its segment it is pinned to that end and s is fitted again. For
            // (0,0,0)-(2,0,0) against (1,1,0)-(1,3,0), s is 0.5 and t is -0.5; t becomes 0, s
            // stays 0.5, and the squared distance is 1.
            if (t < 0) { t = 0; s = clamp01(-c / a); }
            else if (t > 1) { t = 1; s = clamp01((b - c) / a); }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrLength();
}

struct BoxAxes {
    Vector3 axis[3];
};

BoxAxes axesOf(Quaternion q) { return {{q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()}}; }

float pointBoxSqr(Vector3 p, const WorldShape& box) {
    Quaternion inv = box.rotation.inverse();
    // In the box's own frame the nearest point is a clamp per axis. With half extents of 1, local
    // point (3, 0.5, 0) clamps to (1, 0.5, 0), a squared distance of 4; a point inside gives 0.
    // The half extents must not be negative, or the clamp ranges would be reversed.
    Vector3 local = inv * (p - box.center);
    Vector3 h = box.halfExtents;
    Vector3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
    return (local - clamped).sqrLength();
}

// Distance from a point of the segment to a convex box is convex in the segment parameter, so a
// golden-section search finds the minimum.
float segmentBoxSqr(Vector3 a, Vector3 b, const WorldShape& box) {
    auto at = [&](float t) { return pointBoxSqr(a + (b - a) * t, box); };
    // Spheres arrive here as segments without length, so one evaluation is enough.
    if ((b - a).sqrLength() < 1e-12f) return at(0);
    // The inverse golden ratio: after each narrowing one of the two inner points falls where the
    // other is needed, so each round costs one new evaluation. About 24 rounds bring the interval
    // below 1e-5.
    constexpr float G = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - G * (hi - lo), x2 = lo + G * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    while (hi - lo > 1e-5f) {
        // Zero means the segment reaches into the box, and no smaller distance exists.
        if (f1 == 0 || f2 == 0) return 0;
        if (f1 < f2) { hi = x2; x2 = x1; f2 = f1; x1 = hi - G * (hi - lo); f1 = at(x1); }
        else { lo = x1; x1 = x2; f1 = f2; x2 = lo + G * (hi - lo); f2 = at(x2); }
    }
    // The search only approaches the ends of the segment, so both are evaluated exactly.
    return std::min({f1, f2, at(0), at(1)});
}

// Separating axes: the three faces of each box and the nine edge cross products.
bool boxBox(const WorldShape& a, const WorldShape& b) {
    BoxAxes A = axesOf(a.rotation), B = axesOf(b.rotation);
    Vector3 d = b.center - a.center;
    // True if the boxes' projections on the axis leave a gap. The axis need not have unit length:
    // distance and both reaches grow with it alike, and the slack is multiplied by the length to
    // match. Two boxes of half extent 0.5 with centres 1 apart along x give 1 against 0.5 + 0.5,
    // so they touch and are not separated.
    auto separated = [&](Vector3 axis) {
        float len2 = axis.sqrLength();
        if (len2 < 1e-10f) return false;   // parallel edges: covered by the face axes
        float ra = std::fabs(Vector3::dot(A.axis[0], axis)) * a.halfExtents.x +
                   std::fabs(Vector3::dot(A.axis[1], axis)) * a.halfExtents.y +
                   std::fabs(Vector3::dot(A.axis[2], axis)) * a.halfExtents.z;
        float rb = std::fabs(Vector3::dot(B.axis[0], axis)) * b.halfExtents.x +
                   std::fabs(Vector3::dot(B.axis[1], axis)) * b.halfExtents.y +
                   std::fabs(Vector3::dot(B.axis[2], axis)) * b.halfExtents.z;
        // A small slack keeps exactly touching faces overlapping despite rounding.
        return std::fabs(Vector3::dot(d, axis)) > ra + rb + 1e-5f * std::sqrt(len2);
    };
    for (int i = 0; i < 3; ++i)
        if (separated(A.axis[i]) || separated(B.axis[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(Vector3::cross(A.axis[i], B.axis[j]))) return false;
    // Two convex boxes with no gap on any of these fifteen axes must overlap.
    return true;
}

// Added to the reach of round shapes, so that exact contact counts as overlap despite rounding:
// with a reach of 1, a distance of 1.000005 still passes.
constexpr float TOUCH_SLACK = 1e-5f;

bool within(float distSqr, float reach) {
    float r = reach + TOUCH_SLACK;
    return distSqr <= r * r;
}

float axisComponent(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

Bounds WorldShape::bounds() const {
    switch (kind) {
        case Kind::Box: {
            BoxAxes ax = axesOf(rotation);
            Vector3 e;
            for (int i = 0; i < 3; ++i) {
                float h = axisComponent(halfExtents, i);
                // Each turned axis adds its share to every world direction. A cube of half extent
                // 1 turned 45° about y reaches 0.707 + 0.707 = 1.414 along x.
                e += Vector3{std::fabs(ax.axis[i].x), std::fabs(ax.axis[i].y), std::fabs(ax.axis[i].z)} * h;
            }
            return {center - e, center + e};
        }
        case Kind::Sphere: {
            Vector3 r{radius, radius, radius};
            return {center - r, center + r};
        }
        case Kind::Capsule: {
            // The box around both segment ends, grown by the radius, also encloses the round caps.
            Vector3 r{radius, radius, radius};
            Vector3 lo{std::min(segmentA.x, segmentB.x), std::min(segmentA.y, segmentB.y), std::min(segmentA.z, segmentB.z)};
            Vector3 hi{std::max(segmentA.x, segmentB.x), std::max(segmentA.y, segmentB.y), std::max(segmentA.z, segmentB.z)};
            return {lo - r, hi + r};
        }
    }
    return {center, center};
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    // A sphere is treated as a capsule whose two ends coincide, so three distance tests cover
    // every combination of kinds.
    auto segA = [](const WorldShape& s) { return s.kind == K::Capsule ? s.segmentA : s.center; };
    auto segB = [](const WorldShape& s) { return s.kind == K::Capsule ? s.segmentB : s.center; };
    if (a.kind == K::Box && b.kind == K::Box) return boxBox(a, b);
    if (a.kind == K::Box) return within(segmentBoxSqr(segA(b), segB(b), a), b.radius);
    if (b.kind == K::Box) return within(segmentBoxSqr(segA(a), segB(a), b), a.radius);
    return within(segmentSegmentSqr(segA(a), segB(a), segA(b), segB(b)), a.radius + b.radius);
}

// ---- colliders ----------------------------------------------------------------------------

Collider::Collider()
    : _serial(Runtime::hasCurrent() ? Runtime::current().service<PhysicsWorld>().nextSerial() : 0) {}

Ref<Rigidbody> Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

// Only enabled colliders are in the world; a disabled one drops out of the next search, and its
// contacts end there.
void Collider::onEnable() { Runtime::current().service<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
    if (auto* world = Runtime::current().findService<PhysicsWorld>()) world->remove(*this);
}

WorldShape BoxCollider::worldShape() const {
    WorldPose p = worldPose(transform());
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.center = p.transformPoint(center);
    s.rotation = p.rotation;
    Vector3 h = Vector3::scale(p.scale, size) * 0.5f;
    // `pointBoxSqr` relies on these being non-negative, which a mirrored scale would otherwise
    // break.
    s.halfExtents = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    return s;
}

void BoxCollider::describe(Fields<BoxCollider>& f) {
    f("center", &Collider::center)("size", &BoxCollider::size)("isTrigger", &Collider::isTrigger);
}

WorldShape SphereCollider::worldShape() const {
    WorldPose p = worldPose(transform());
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    // The offset goes through the full pose, so it turns and scales with the object, while the
    // radius takes a single factor.
    s.center = p.transformPoint(center);
    s.radius = std::fabs(radius) * maxAbsComponent(p.scale);
    return s;
}

void SphereCollider::describe(Fields<SphereCollider>& f) {
    f("center", &Collider::center)("radius", &SphereCollider::radius)("isTrigger", &Collider::isTrigger);
}

WorldShape CapsuleCollider::worldShape() const {
    WorldPose p = worldPose(transform());
    int axis = std::clamp(direction, 0, 2);
    float along = std::fabs(axisComponent(p.scale, axis));
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::fabs(axisComponent(p.scale, i)));
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    // Computed before the half length, which has the caps taken off: height 3 and radius 0.5 at
    // scale 1 leave 1.5 - 0.5 = 1 to each side of the centre.
    s.radius = std::fabs(radius) * across;
    s.center = p.transformPoint(center);
    // A capsule shorter than its two caps is a sphere.
    float half = std::max(0.0f, std::fabs(height) * along * 0.5f - s.radius);
    Vector3 localAxis = axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
    Vector3 dir = p.rotation * localAxis;
    s.segmentA = s.center - dir * half;
    s.segmentB = s.center + dir * half;
    return s;
}

void CapsuleCollider::describe(Fields<CapsuleCollider>& f) {
    f("center", &Collider::center)("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)
     ("direction", &CapsuleCollider::direction)("isTrigger", &Collider::isTrigger);
}

// ---- bodies -------------------------------------------------------------------------------

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    // Takes effect on position at the next `integrate`, and there only for a body that is not
    // kinematic.
    velocity += mode == ForceMode::VelocityChange ? force : force * Time::deltaTime();
}

void Rigidbody::onEnable() { Runtime::current().service<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
    if (auto* world = Runtime::current().findService<PhysicsWorld>()) world->remove(*this);
}

void Rigidbody::describe(Fields<Rigidbody>& f) {
    f("isKinematic", &Rigidbody::isKinematic)("detectCollisions", &Rigidbody::detectCollisions)
     ("useGravity", &Rigidbody::useGravity)("velocity", &Rigidbody::velocity);
}

// ---- world --------------------------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
    // An index of -1 means not in the world, so adding twice is harmless. The list holds plain
    // pointers: a collider must be removed before it is destroyed.
    if (c._worldIndex >= 0) return;
    c._worldIndex = static_cast<int>(_colliders.size());
    _colliders.push_back(&c);
    _orderDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    int i = c._worldIndex;
    // Ignores a collider that is not registered or whose index does not lead back to it.
    if (i < 0 || i >= static_cast<int>(_colliders.size()) || _colliders[i] != &c) return;
    // The last collider fills the gap, so removal needs no shifting. If c is itself the last, the
    // next line gives it its old index again; the reset to -1 must therefore come after. Entry
    // numbers change with the move, hence the dirty order.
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
    // Also sweeps out references whose body is gone.
    std::erase_if(_bodies, [&](const Ref<Rigidbody>& r) { return !r || r.get() == &b; });
}

void PhysicsWorld::clear() {
    // Colliders may outlive the clearing; without the reset `add` would take them as still
    // registered. The contacts are dropped without exit calls.
    for (Collider* c : _colliders) c->_worldIndex = -1;
    _colliders.clear();
    _bodies.clear();
    _entries.clear();
    _order.clear();
    _contacts.clear();
    _orderDirty = true;
}

void PhysicsWorld::integrate(float dt) {
    // Loops over a copy, so changes to `_bodies` during the moves cannot disturb it.
    for (auto& r : std::vector<Ref<Rigidbody>>(_bodies)) {
        Rigidbody* b = r.get();
        if (!b || b->isKinematic) continue;
        // Velocity is updated before position, so gravity already counts in the same step: from
        // rest, a dt of 0.02 moves the body by GRAVITY · 0.0004.
        if (b->useGravity) b->velocity += GRAVITY * dt;
        Transform& t = b->transform();
        t.setPosition(t.position() + b->velocity * dt);
    }
}

void PhysicsWorld::prepare() {
    // A new stamp makes every mark of earlier steps stale at once, so no collider needs resetting.
    ++_stamp;
    // Bodies are few: walking their subtrees finds the colliders they carry without asking every
    // collider of the track for its parents each step.
    for (auto& r : _bodies) {
        Rigidbody* b = r.get();
        if (!b || !b->detectCollisions) continue;
        for (auto& c : b->getComponentsInChildren<Collider>()) c->_bodyStamp = _stamp;
    }
    // Entry i belongs to collider i, and the sweep order refers to entries by that number.
    _entries.resize(_colliders.size());
    for (size_t i = 0; i < _colliders.size(); ++i) {
        Collider* c = _colliders[i];
        Entry& e = _entries[i];
        e.collider = c;
        e.shape = c->worldShape();
        e.bounds = e.shape.bounds();
        e.hasBody = false;
        // The stamp only says that some detecting body lies above. A nearer body with detection
        // off still wins the lookup and leaves the collider without a body.
        if (c->_bodyStamp == _stamp) {
            Ref<Rigidbody> body = c->attachedRigidbody();   // the nearest body decides
            e.hasBody = body && body->detectCollisions && body->isActiveAndEnabled();
        }
    }
}

bool PhysicsWorld::qualifies(const Entry& x, const Entry& y) const {
    // A pair needs at least one trigger and at least one side carried by a body.
    if (!x.collider->isTrigger && !y.collider->isTrigger) return false;
    if (!x.hasBody && !y.hasBody) return false;
    // Parts of one body do not trigger each other.
    if (x.hasBody && y.hasBody && x.collider->attachedRigidbody() == y.collider->attachedRigidbody()) return false;
    return true;
}

void PhysicsWorld::addPair(std::vector<ColliderPair>& out, const Entry& x, const Entry& y) const {
    // Cheapest test first: the bounds reject most work before the parent lookups and the exact
    // shape test.
    if (!x.bounds.overlaps(y.bounds) || !qualifies(x, y) || !shapesOverlap(x.shape, y.shape)) return;
    // The lower serial goes first, so a pair has the same form whichever side the search met
    // first.
    if (x.collider->serial() < y.collider->serial()) out.push_back({x.collider, y.collider});
    else out.push_back({y.collider, x.collider});
}

static void sortPairs(std::vector<ColliderPair>& pairs) {
    // The same order as `before` in `triggerStep`, where the set differences depend on it.
    std::sort(pairs.begin(), pairs.end(), [](const ColliderPair& p, const ColliderPair& q) {
        if (p.a->serial() != q.a->serial()) return p.a->serial() < q.a->serial();
        return p.b->serial() < q.b->serial();
    });
}

std::vector<ColliderPair> PhysicsWorld::findPairs() {
    prepare();
    const int n = static_cast<int>(_entries.size());
    // Adding or removing a collider renumbers entries, so the old order is useless and is built
    // afresh.
    if (_orderDirty || static_cast<int>(_order.size()) != n) {
        _order.resize(n);
        for (int i = 0; i < n; ++i) _order[i] = {_entries[i].bounds.min.z, i};
        std::sort(_order.begin(), _order.end(), [](const SortKey& a, const SortKey& b) { return a.minZ < b.minZ; });
        _orderDirty = false;
    } else {
        // Most colliders stand still between steps: the last order is nearly sorted.
        for (SortKey& k : _order) k.minZ = _entries[k.entry].bounds.min.z;
        // Insertion sort, close to linear when few entries have moved; it would be slow on an
        // unsorted list.
        for (int k = 1; k < n; ++k) {
            SortKey v = _order[k];
            int j = k - 1;
            while (j >= 0 && _order[j].minZ > v.minZ) { _order[j + 1] = _order[j]; --j; }
            _order[j + 1] = v;
        }
    }
    // The longest z extent limits how far back an overlapping entry can have started.
    float maxLength = 0;
    for (auto& e : _entries) maxLength = std::max(maxLength, e.bounds.max.z - e.bounds.min.z);

    // Only pairs with a body can raise events: the sweep keeps the open body intervals, and each
    // body looks back over the colliders that opened before it.
    std::vector<ColliderPair> out;
    std::vector<int> openBodies;
    for (int k = 0; k < n; ++k) {
        const Entry& e = _entries[_order[k].entry];
        // Later entries start no earlier than this one, so a body that ends before it can meet
        // none of them either. Equal ends stay open, as touching counts.
        std::erase_if(openBodies, [&](int j) { return _entries[j].bounds.max.z < e.bounds.min.z; });
        for (int j : openBodies) addPair(out, _entries[j], e);
        if (!e.hasBody) continue;
        // Bodies that opened earlier were paired through `openBodies`, so only colliders without a
        // body are taken here and no pair appears twice.
        for (int kk = k - 1; kk >= 0; --kk) {
            const Entry& o = _entries[_order[kk].entry];
            // With a longest extent of 4 and a start at 10, an entry starting at 5 ends by 9.
            // Entries further back start even earlier, so the search can stop.
            if (o.bounds.min.z < e.bounds.min.z - maxLength) break;
            if (!o.hasBody && o.bounds.max.z >= e.bounds.min.z) addPair(out, o, e);
        }
        openBodies.push_back(_order[k].entry);
    }
    sortPairs(out);
    return out;
}

std::vector<ColliderPair> PhysicsWorld::findPairsBruteForce() {
    // Tests each pair once without the sweep order, at quadratic cost. It yields the same pairs as
    // `findPairs`, which only skips pairs that `addPair` would refuse.
    prepare();
    std::vector<ColliderPair> out;
    for (size_t i = 0; i < _entries.size(); ++i)
        for (size_t j = i + 1; j < _entries.size(); ++j) addPair(out, _entries[i], _entries[j]);
    sortPairs(out);
    return out;
}

void PhysicsWorld::dispatch(Collider& self, Collider& other, bool enter) {
    // Handlers may add or destroy components, so the calls go over a list of references taken
    // beforehand, and each receiver is checked again just before its call.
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
    // Bodies move first, so the pairs reflect where they stand after this step.
    integrate(Time::deltaTime());
    std::vector<ColliderPair> pairs = findPairs();
    std::vector<Contact> now;
    now.reserve(pairs.size());
    // The serials are stored beside the references, so a contact can still be ordered and matched
    // after one of its colliders is gone.
    for (auto& p : pairs) now.push_back({p.a->serial(), p.b->serial(), Ref<Collider>(p.a), Ref<Collider>(p.b)});

    auto before = [](const Contact& x, const Contact& y) {
        return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
    };
    // With old contacts (1,2), (1,3) and new ones (1,3), (2,4), the pair (1,2) has ended, (2,4)
    // has started, and (1,3) raises nothing.
    std::vector<Contact> ended, started;
    std::set_difference(_contacts.begin(), _contacts.end(), now.begin(), now.end(), std::back_inserter(ended), before);
    std::set_difference(now.begin(), now.end(), _contacts.begin(), _contacts.end(), std::back_inserter(started), before);
    // Must follow both differences, which read the old contacts and `now`, and precede the calls,
    // because the loop over started pairs may remove entries from the new list.
    _contacts = std::move(now);

    for (auto& c : ended) {
        // A destroyed side cannot be handed out as `other`: the pair ends silently.
        if (!c.a || !c.b) continue;
        dispatch(*c.a, *c.b, false);
        // The first call may have destroyed either side, so both are tested again before the
        // second. All exits of a step come before its enters.
        if (c.a && c.b) dispatch(*c.b, *c.a, false);
    }
    for (auto& c : started) {
        // An earlier call of this step switched a side off or destroyed it: the overlap no longer
        // counts, so it never starts and no exit may follow for it.
        if (!c.a || !c.b || !c.a->isActiveAndEnabled() || !c.b->isActiveAndEnabled()) {
            // The list is sorted by `before`, so a binary search finds the contact. The check
            // after it covers a handler having emptied the list through `clear`.
            auto it = std::lower_bound(_contacts.begin(), _contacts.end(), c, before);
            if (it != _contacts.end() && !before(c, *it)) _contacts.erase(it);
            continue;
        }
        dispatch(*c.a, *c.b, true);
        if (c.a && c.b) dispatch(*c.b, *c.a, true);
    }
}

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.addComponent<BoxCollider>("BoxCollider");
    registry.addComponent<SphereCollider>("SphereCollider");
    registry.addComponent<CapsuleCollider>("CapsuleCollider");
    registry.addComponent<Rigidbody>("Rigidbody");
}

}  // namespace velmora
