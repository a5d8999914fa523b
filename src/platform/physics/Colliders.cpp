/*
 * Turns collider components and their object's pose into world-space shapes, and ties colliders
 * and bodies to the physics world. Enabling a component adds it to the world and disabling removes
 * it, while changes to a collider's form or to the set of bodies are passed on as notices. A shape
 * is built in two stages, first turned and scaled about the object's origin, then shifted to its
 * position.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/WorldPose.h"

namespace velmora {

// ---- colliders ----------------------------------------------------------------------------

Collider::Collider(WorldShape::Kind kind) : _kind(kind) {}

// The serial comes from the runtime's one physics world, so colliders of a runtime draw from a
// common sequence.
void Collider::attached() { _serial = gameObject().runtime().service<PhysicsWorld>().nextSerial(); }

// Searched on each call rather than stored, so a change of parent needs no update here.
Ref<Rigidbody> Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void Collider::onEnable() { gameObject().runtime().service<PhysicsWorld>().add(*this); }

void Collider::reshaped() {
    // A collider outside the world has nothing there to refresh, so the notice is dropped.
    if (_world && _worldIndex >= 0) _world->reshaped(*this);
}

void Collider::onDisable() {
    // Uses the lookup that may find nothing: without a world there is no registration to undo.
    if (auto* world = gameObject().runtime().findService<PhysicsWorld>()) world->remove(*this);
}

WorldShape Collider::shapeAt(const WorldPose& p) const {
    // Position enters only in the shift, so the turned shape depends on rotation and scale alone.
    WorldShape s = turnedShape(p.rotation, p.scale);
    s.shift(p.position);
    return s;
}

WorldShape Collider::turnedShape(Quaternion rotation, Vector3 scale) const {
    WorldShape s;
    s.kind = _kind;
    // Most shapes sit on their object's origin: no turn to apply.
    if (!(_center == Vector3{})) s.center = rotation * Vector3::scale(scale, _center);
    // The casts below are unchecked: `_kind` must name the concrete class of this object.
    switch (_kind) {
        case WorldShape::Kind::Box: {
            s.rotation = rotation;
            Vector3 h = Vector3::scale(scale, static_cast<const BoxCollider&>(*this).size()) * 0.5f;
            // A mirrored scale would make an extent negative; size 2 under scale -3 gives a half
            // extent of 3.
            s.halfExtents = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
            break;
        }
        case WorldShape::Kind::Sphere:
            // One factor for all directions keeps it a sphere under uneven scale: radius 0.5 with
            // scale (1, 2, 3) gives 1.5.
            s.radius = std::fabs(static_cast<const SphereCollider&>(*this).radius()) * maxAbsComponent(scale);
            break;
        case WorldShape::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(*this);
            // A direction outside 0 to 2 is taken as the nearest valid axis.
            int axis = std::clamp(capsule.direction(), 0, 2);
            float along = std::fabs(axisComponent(scale, axis));
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, std::fabs(axisComponent(scale, i)));
            // Length follows the scale along the axis, thickness the larger of the other two.
            // Height 2, radius 0.5 and direction 1 under scale (1, 3, 2) give along = 3, across =
            // 2, radius 1 and half = 3 - 1 = 2: a core segment 4 long, 6 with the caps.
            s.radius = std::fabs(capsule.radius()) * across;
            // A capsule shorter than its two caps is a sphere.
            float half = std::max(0.0f, std::fabs(capsule.height()) * along * 0.5f - s.radius);
            Vector3 localAxis = axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
            Vector3 dir = rotation * localAxis;
            s.segmentA = s.center - dir * half;
            s.segmentB = s.center + dir * half;
            break;
        }
    }
    return s;
}

WorldShape BoxCollider::worldShape() const { return shapeAt(worldPose(transform())); }

void BoxCollider::describe(Fields<BoxCollider>& f) {
    f("center", &BoxCollider::_center)("size", &BoxCollider::_size)("isTrigger", &Collider::isTrigger);
}

WorldShape SphereCollider::worldShape() const { return shapeAt(worldPose(transform())); }

void SphereCollider::describe(Fields<SphereCollider>& f) {
    f("center", &SphereCollider::_center)("radius", &SphereCollider::_radius)("isTrigger", &Collider::isTrigger);
}

WorldShape CapsuleCollider::worldShape() const { return shapeAt(worldPose(transform())); }

void CapsuleCollider::describe(Fields<CapsuleCollider>& f) {
    f("center", &CapsuleCollider::_center)("radius", &CapsuleCollider::_radius)("height", &CapsuleCollider::_height)(
        "direction", &CapsuleCollider::_direction)("isTrigger", &Collider::isTrigger);
}

// ---- bodies -------------------------------------------------------------------------------

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    // Changes the velocity only. VelocityChange adds the vector as it is; other modes scale it by
    // the frame time, so a force of 10 over 0.02 s adds 0.2. Mass plays no part.
    velocity += mode == ForceMode::VelocityChange ? force : force * Time::deltaTime(gameObject().runtime());
}

// A disabled body still decides for the colliders below it, so its coming and going counts.
void Rigidbody::awake() {
    if (auto* world = gameObject().runtime().findService<PhysicsWorld>()) world->bodiesChanged();
}

void Rigidbody::onDestroy() {
    // The mirror of `awake`: the notice goes out whether or not the body was enabled.
    if (auto* world = gameObject().runtime().findService<PhysicsWorld>()) world->bodiesChanged();
}

void Rigidbody::onEnable() { gameObject().runtime().service<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
    if (auto* world = gameObject().runtime().findService<PhysicsWorld>()) world->remove(*this);
}

void Rigidbody::describe(Fields<Rigidbody>& f) {
    f("isKinematic", &Rigidbody::isKinematic)("detectCollisions", &Rigidbody::detectCollisions)(
        "useGravity", &Rigidbody::useGravity)("velocity", &Rigidbody::velocity);
}

void registerPhysicsTypes(TypeRegistry& registry) {
    // Only the concrete colliders get a name; their shared base is not registered.
    registry.addComponent<BoxCollider>("BoxCollider");
    registry.addComponent<SphereCollider>("SphereCollider");
    registry.addComponent<CapsuleCollider>("CapsuleCollider");
    registry.addComponent<Rigidbody>("Rigidbody");
}

}  // namespace velmora
