#pragma once
// Trigger physics: box, sphere and capsule colliders, rigid bodies and the world that raises
// trigger events.
//
// A pair of overlapping colliders raises `onTriggerEnter(other)` on every live component of both
// objects when the overlap starts and `onTriggerExit(other)` when it ends, if at least one of the
// two is a trigger and at least one sits under a rigid body that detects collisions (the body on
// the collider's own object or on a parent). There is no contact response: non-trigger colliders
// only take part in trigger pairs. Touching shapes (distance exactly zero) count as overlapping.
// A collider whose transform, shape and body did not change since the last step keeps its placed
// shape and its pairs with other such colliders; only the moved ones are placed and tested again.
// The world learns of moves from the transforms it watches (see MovedTransforms) and of shape
// changes from the colliders' setters, so a step does not visit the colliders that stand still.
//
// Each trigger step (see Runtime.h) first moves non-kinematic bodies (position += velocity·dt,
// plus gravity when `useGravity`), then finds the overlapping pairs and dispatches: all exits
// first, then all enters, each in the order of the pair's collider creation serials (lower
// serial first, then the other one). Within a pair the lower-serial collider's object hears first.
//
// Ending a pair while it overlaps:
//   - the collider is disabled, or its object (or the body) is deactivated: the pair ends in the
//     next trigger step with onTriggerExit on every component of the two objects that is still
//     live (a deactivated object's components are not live, so only the other side hears it);
//   - the collider or its object is destroyed: the pair is dropped silently, nobody hears an exit
//     (the destroyed collider can no longer be handed out as `other`);
//   - the body stops detecting collisions, or the trigger flag is cleared: an exit, like any end
//     of an overlap.
// A receiver destroyed or switched off by an earlier call of the same dispatch is skipped. A pair
// whose collider was switched off or destroyed by an earlier call of the same step (a pickup that
// deactivates itself on the body's enter while the hair reaches it too) does not start: nobody
// hears its enter, and no exit follows.
//
// Shapes follow their object's world transform. Box: an oriented box, half extents scaled by the
// absolute lossy scale. Sphere: radius × the largest absolute scale component. Capsule: the segment
// along its axis scaled by that axis' scale, radius × the larger of the two other scale components.
// Every pair of shapes is tested in closed form.
//
//   auto& gate = runtime.createObject("Gate");
//   auto box = gate.addComponent<BoxCollider>();
//   box->isTrigger = true;
//   box->setSize({4, 3, 0.5f});
//   auto& hair = runtime.createObject("Hair");
//   hair.addComponent<SphereCollider>()->setRadius(0.5f);
//   hair.addComponent<Rigidbody>()->isKinematic = true;   // now the two can meet

#include <cstdint>
#include <vector>

#include "platform/core/Runtime.h"

namespace velmora {

class Rigidbody;
class PhysicsWorld;
struct WorldPose;

// How addForce changes a body's velocity; the game's bodies are massless, so both ignore mass.
enum class ForceMode { VelocityChange, Acceleration };

// World-space axis-aligned bounds.
struct Bounds {
    Vector3 min, max;
    bool overlaps(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

// A collider's shape placed in the world.
struct WorldShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    Vector3 center;
    Quaternion rotation;     // box orientation
    Vector3 halfExtents;     // box
    Vector3 segmentA, segmentB;   // capsule axis ends (the caps' centres)
    float radius = 0;        // sphere and capsule
    Bounds bounds() const;
    // Moves the shape by `d`: a collider's shape is made turned and scaled about its object's
    // origin, then shifted to where the object stands.
    void shift(Vector3 d) {
        center += d;
        segmentA += d;
        segmentB += d;
    }
};

// Exact overlap test of two placed shapes (touching counts).
bool shapesOverlap(const WorldShape& a, const WorldShape& b);

class Collider : public Component {
public:
    bool isTrigger = false;

    // Local offset of the shape.
    Vector3 center() const { return _center; }
    void setCenter(Vector3 c) {
        _center = c;
        reshaped();
    }

    // The shape where the object stands now.
    virtual WorldShape worldShape() const = 0;
    // The body that carries this collider (on its object or a parent), or none.
    Ref<Rigidbody> attachedRigidbody() const;
    // Creation serial (taken as it joins its object): the stable order of trigger dispatch.
    uint64_t serial() const { return _serial; }

    void attached() override;
    void onEnable() override;
    void onDisable() override;

protected:
    explicit Collider(WorldShape::Kind kind);
    // The shape for an object standing at `pose`: turnedShape shifted to the pose's position.
    WorldShape shapeAt(const WorldPose& pose) const;
    // The shape for an object at the origin, turned and scaled as given.
    WorldShape turnedShape(Quaternion rotation, Vector3 scale) const;
    // A field the shape is made of changed: the world places it again at its next step.
    void reshaped();

    Vector3 _center;

private:
    friend class PhysicsWorld;
    WorldShape::Kind _kind;
    uint64_t _serial = 0;
    PhysicsWorld* _world = nullptr;   // the world it is registered with
    int _worldIndex = -1;       // slot in the world's entries while registered
    uint64_t _bodyStamp = 0;    // step in which a body's subtree last claimed this collider
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(WorldShape::Kind::Box) {}
    Vector3 size() const { return _size; }
    void setSize(Vector3 size) {
        _size = size;
        reshaped();
    }
    WorldShape worldShape() const override;
    static void describe(Fields<BoxCollider>& f);

private:
    Vector3 _size = Vector3::one();
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(WorldShape::Kind::Sphere) {}
    float radius() const { return _radius; }
    void setRadius(float radius) {
        _radius = radius;
        reshaped();
    }
    WorldShape worldShape() const override;
    static void describe(Fields<SphereCollider>& f);

private:
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(WorldShape::Kind::Capsule) {}
    float radius() const { return _radius; }
    // End to end, caps included.
    float height() const { return _height; }
    // Local axis: 0 X, 1 Y, 2 Z.
    int direction() const { return _direction; }
    void setRadius(float radius) {
        _radius = radius;
        reshaped();
    }
    void setHeight(float height) {
        _height = height;
        reshaped();
    }
    void setDirection(int direction) {
        _direction = direction;
        reshaped();
    }
    WorldShape worldShape() const override;
    static void describe(Fields<CapsuleCollider>& f);

private:
    float _radius = 0.5f;
    float _height = 2;
    int _direction = 1;
};

class Rigidbody final : public Component {
public:
    bool isKinematic = false;
    bool detectCollisions = true;
    bool useGravity = false;
    Vector3 velocity;

    // VelocityChange adds `force` to the velocity; Acceleration adds force × this frame's step.
    void addForce(Vector3 force, ForceMode mode = ForceMode::VelocityChange);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void describe(Fields<Rigidbody>& f);
};

// Two colliders that overlap; `a` has the lower serial.
struct ColliderPair {
    Collider* a;
    Collider* b;
    bool operator==(const ColliderPair&) const = default;
};

// The runtime service behind colliders and bodies.
class PhysicsWorld : public Service {
public:
    static constexpr Vector3 GRAVITY{0, -9.81f, 0};

    void triggerStep() override;
    void clear() override;

    // Moves the non-kinematic bodies by one step of `dt` seconds.
    void integrate(float dt);
    // Overlapping pairs that may raise trigger events, sorted by serials; moved colliders are
    // looked up in the resting list sorted on Z.
    std::vector<ColliderPair> findPairs();
    // The same result by testing every pair; a reference for tests and measurements.
    std::vector<ColliderPair> findPairsBruteForce();

    int colliderCount() const { return _count; }
    uint64_t nextSerial() { return ++_serial; }

    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    // A body component appeared or went away without being enabled or disabled (awoken while
    // disabled, destroyed while disabled): the colliders look for their bodies again.
    void bodiesChanged() { _bodiesChanged = true; }

private:
    friend class Collider;
    // What a shape was made from: when none of it changed, the collider has not moved.
    struct ShapeInputs {
        Vector3 position, scale = Vector3::one();
        Quaternion rotation;
        Vector3 center;
        float a = 0, b = 0, c = 0;      // box size; sphere radius; capsule radius, height, direction
    };
    enum class Place : uint8_t { Free, Fresh, Resting, Awake };
    // One registered collider; its slot stays the same while it is registered.
    struct Entry {
        Collider* collider = nullptr;
        uint64_t serial = 0;
        WorldShape shape;
        Bounds bounds;
        Rigidbody* body = nullptr;     // the nearest body that detects, when there is one
        uint64_t movedStamp = 0;       // step in which the shape or the body last changed
        Place place = Place::Free;
        bool hasBody = false;
        bool reshapeListed = false;    // in _reshaped
        int slot = -1;                 // index in _resting or _awake
        int stillSteps = 0;
        int nextHere = -1;             // the next collider on the same transform (see watchKey)
        // Where its stretch of the resting list began when it last looked, for that list's version:
        // a collider moves little between steps, so the next look walks from there.
        int restHint = -1;
        uint64_t restHintVersion = 0;
    };
    // What each collider's placed shape was made from, by slot.
    struct Watch {
        const Collider* collider = nullptr;
        const Transform* transform = nullptr;
        ShapeInputs inputs;
        // The placed shape's points before the shift to the object's position: a collider that
        // only changed position is shifted anew, as shapeAt would make it.
        Vector3 turnedCenter, turnedA, turnedB;
    };
    enum class Change : uint8_t { None, Position, Shape };
    // A touching pair as the world keeps it, `a` the lower serial: the serials, slots and bodies
    // are at hand, so keeping, sorting and sifting pairs does not visit the colliders. The bodies
    // are the sides' when the pair was tested; a side that changes body is tested again.
    struct Overlap {
        uint64_t serialA, serialB;
        Collider* a;
        Collider* b;
        Rigidbody* bodyA;
        Rigidbody* bodyB;
        int slotA, slotB;
    };
    struct Contact {
        uint64_t serialA, serialB;
        Ref<Collider> a, b;
    };
    // The bounds are kept in the list itself: a moving collider scans its stretch of Z without
    // touching the entries it does not overlap.
    struct RestKey {
        Bounds bounds;
        int entry;                     // -1: the collider left since the last merge
    };
    static ShapeInputs inputsOf(const Collider& c, const Transform& t);
    static Change changeOf(const Watch& w, Vector3& position);
    void place(int entry, const ShapeInputs& in);
    void shiftTo(int entry, Vector3 position);
    void prepare();
    void reshaped(Collider& c);
    // Places a registered collider again when what its shape is made of changed.
    void recheck(int entry);
    void recheckBelow(const Transform& t);
    bool bodiesMayHaveChanged();
    void markBodies();
    void unlinkHere(int entry);
    void moved(int entry);
    void settle();
    void testMoved(int m);
    void testPair(int x, int y);
    static Overlap overlapOf(const Entry& x, int slotX, const Entry& y, int slotY);
    static bool qualifies(const Overlap& p);
    bool movedNow(int slot) const { return (_movedBits[static_cast<size_t>(slot) / 64] >> (slot % 64)) & 1; }
    void markMoved(bool on);
    void collectPairs(std::vector<Overlap>& out);
    void dispatch(Collider& self, Collider& other, bool enter);
    void leavePlace(Entry& e);

    std::vector<Entry> _entries;          // by slot; free slots have no collider
    std::vector<Watch> _watch;
    std::vector<int> _freeSlots;
    int _count = 0;
    std::vector<Ref<Rigidbody>> _bodies;  // live bodies in enable order
    // Colliders that stood still for a while, sorted by bounds.min.z: only a moving collider
    // with a body looks into them, over the stretch of Z it could reach.
    std::vector<RestKey> _resting;
    float _restingReach = 0;              // the longest Z extent among the resting
    uint64_t _restingVersion = 1;         // changes whenever the resting list is rebuilt
    std::vector<int> _awake;              // colliders that moved lately, in no order
    std::vector<RestKey> _awakeKeys;      // their bounds in this step sorted like the resting ones
    float _awakeReach = 0;
    std::vector<int> _fresh;              // registered since the last step
    std::vector<int> _reshaped;           // shape fields set since the last step
    MovedTransforms* _movedList = nullptr;   // the runtime's, once a collider registered
    std::vector<int> _movedNow;           // moved in this step
    std::vector<int> _leftSlots;          // freed since the last step: their kept pairs go with the moved ones'
    std::vector<int> _bodyEntries;        // colliders under a detecting body, this step
    std::vector<int> _lastBodyEntries;
    bool _bodiesChanged = false;          // colliders or bodies came or went since the last look
    std::vector<uint8_t> _bodyDetects;    // each body's detectCollisions at the last look
    std::vector<RestKey> _merge;          // coming to rest in this step; then the merge's scratch
    std::vector<uint64_t> _movedBits;     // by slot: moved in this step or left, while its pairs are sifted
    std::vector<Overlap> _overlaps;       // touching pairs with a body on a side, by serials
    std::vector<Overlap> _kept;           // scratch of merging new overlaps into the kept ones
    std::vector<Overlap> _pairs;          // this step's qualifying pairs
    std::vector<Contact> _contacts;       // overlapping pairs of the last step, sorted by serials
    std::vector<Contact> _next, _ended, _started;
    std::vector<Ref<Component>> _receivers;
    uint64_t _serial = 0;
    uint64_t _stamp = 0;
};

// Registers "BoxCollider", "SphereCollider", "CapsuleCollider" and "Rigidbody".
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace velmora
