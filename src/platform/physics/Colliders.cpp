#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/WorldPose.h"

namespace velmora {

// ---- colliders ----------------------------------------------------------------------------

Collider::Collider(WorldShape::Kind kind)
    : _kind(kind), _serial(Runtime::hasCurrent() ? Runtime::current().service<PhysicsWorld>().nextSerial() : 0) {}

Ref<Rigidbody> Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

void Collider::onEnable() { gameObject().runtime().service<PhysicsWorld>().add(*this); }

void Collider::reshaped() {
    if (_world && _worldIndex >= 0) _world->reshaped(*this);
}

void Collider::onDisable() {
    if (auto* world = gameObject().runtime().findService<PhysicsWorld>()) world->remove(*this);
}

WorldShape Collider::shapeAt(const WorldPose& p) const {
    WorldShape s;
    s.kind = _kind;
    s.center = p.transformPoint(_center);
    switch (_kind) {
        case WorldShape::Kind::Box: {
            s.rotation = p.rotation;
            Vector3 h = Vector3::scale(p.scale, static_cast<const BoxCollider&>(*this).size()) * 0.5f;
            s.halfExtents = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
            break;
        }
        case WorldShape::Kind::Sphere:
            s.radius = std::fabs(static_cast<const SphereCollider&>(*this).radius()) * maxAbsComponent(p.scale);
            break;
        case WorldShape::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(*this);
            int axis = std::clamp(capsule.direction(), 0, 2);
            float along = std::fabs(axisComponent(p.scale, axis));
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, std::fabs(axisComponent(p.scale, i)));
            s.radius = std::fabs(capsule.radius()) * across;
            // A capsule shorter than its two caps is a sphere.
            float half = std::max(0.0f, std::fabs(capsule.height()) * along * 0.5f - s.radius);
            Vector3 localAxis = axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
            Vector3 dir = p.rotation * localAxis;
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
    velocity += mode == ForceMode::VelocityChange ? force : force * Time::deltaTime();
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
    registry.addComponent<BoxCollider>("BoxCollider");
    registry.addComponent<SphereCollider>("SphereCollider");
    registry.addComponent<CapsuleCollider>("CapsuleCollider");
    registry.addComponent<Rigidbody>("Rigidbody");
}

}  // namespace velmora
