#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/WorldPose.h"

namespace velmora {

// ---- colliders ----------------------------------------------------------------------------

Collider::Collider()
    : _serial(Runtime::hasCurrent() ? Runtime::current().service<PhysicsWorld>().nextSerial() : 0) {}

Ref<Rigidbody> Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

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

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.addComponent<BoxCollider>("BoxCollider");
    registry.addComponent<SphereCollider>("SphereCollider");
    registry.addComponent<CapsuleCollider>("CapsuleCollider");
    registry.addComponent<Rigidbody>("Rigidbody");
}

}  // namespace velmora
