/*
 * Simulates chains of bones as points that carry momentum, and turns each bone to face its point.
 * SpringBoneSystem holds the enabled components, which add and remove themselves as they are
 * switched on and off, and its late step runs their simulation. A step retakes the rest pose if
 * the root list changed, gathers the collider spheres in world space, then walks each chain from
 * root to tip. That order matters because a link starts from the pose its parent was just given.
 */
#include "platform/springbone/SpringBone.h"

#include <algorithm>

#include "platform/physics/WorldPose.h"

namespace velmora {

namespace {

// The shortest rotation turning direction `from` onto direction `to`.
Quaternion fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 1 - 1e-7f) return Quaternion::identity();
    // For nearly opposite directions 1 + d is close to zero and the formula below would have
    // almost nothing to normalise, so this makes a half turn (w = 0) about an axis perpendicular
    // to a.
    if (d < -1 + 1e-6f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrLength() < 1e-8f) axis = Vector3::cross(Vector3::up(), a);
        axis = axis.normalized();
        return {axis.x, axis.y, axis.z, 0};
    }
    // The cross product has length sin θ and 1 + d is 1 + cos θ, which normalise to the half-angle
    // form: at 90° both are 1 and become 0.707, the sine and cosine of 45°.
    Vector3 c = Vector3::cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1 + d).normalized();
}

}  // namespace

void SpringBoneSphere::describe(Fields<SpringBoneSphere>& f) {
    f("offset", &SpringBoneSphere::offset)("radius", &SpringBoneSphere::radius);
}

void SpringBoneColliderGroup::describe(Fields<SpringBoneColliderGroup>& f) {
    f("colliders", &SpringBoneColliderGroup::colliders);
}

void SpringBone::describe(Fields<SpringBone>& f) {
    f("rootBones", &SpringBone::rootBones)("stiffnessForce", &SpringBone::stiffnessForce)(
        "dragForce", &SpringBone::dragForce)("gravityDir", &SpringBone::gravityDir)(
        "gravityPower", &SpringBone::gravityPower)("hitRadius", &SpringBone::hitRadius)("colliderGroups",
                                                                                        &SpringBone::colliderGroups);
}

void SpringBone::resetRestPose() {
    _chains.clear();
    _builtRoots.clear();
    for (auto& root : rootBones) {
        // A null root is recorded too and gets an empty chain, so restPoseCurrent still matches
        // and the pose is not retaken at every step.
        _builtRoots.push_back(root.get());
        Chain chain;
        for (Transform* t = root.get(); t && t->childCount() > 0;) {
            Transform* next = &t->child(0);
            Vector3 tail = next->position();
            // Equal tail and prevTail mean no starting momentum.
            chain.links.push_back(
                {Ref<Transform>(t), Ref<Transform>(next), t->localRotation(), next->localPosition(), tail, tail});
            t = next;
        }
        _chains.push_back(std::move(chain));
    }
}

bool SpringBone::restPoseCurrent() const {
    if (_builtRoots.size() != rootBones.size()) return false;
    for (size_t i = 0; i < rootBones.size(); ++i)
        if (_builtRoots[i] != rootBones[i].get()) return false;
    return true;
}

void SpringBone::simulate(float dt) {
    if (!restPoseCurrent()) resetRestPose();
    // The momentum term below is not scaled by dt, so a paused step has to leave before it or the
    // chain would drift on.
    if (dt <= 0) return;

    std::vector<Sphere>& spheres = _spheres;
    spheres.clear();
    for (auto& g : colliderGroups) {
        if (!g || !g->isActiveAndEnabled()) continue;
        WorldPose pose = worldPose(g->transform());
        float s = maxAbsComponent(pose.scale);
        for (auto& c : g->colliders) spheres.push_back({pose.transformPoint(c.offset), std::fabs(c.radius) * s});
    }
    const Vector3 gravity = gravityDir * gravityPower;
    const float keep = 1 - clamp01(dragForce);

    for (Chain& chain : _chains) {
        if (chain.links.empty() || !chain.links[0].bone) continue;
        Transform& root = *chain.links[0].bone;
        // Poses are carried down the chain instead of walking up from every bone.
        WorldPose parent = root.parent() ? worldPose(*root.parent()) : WorldPose{};
        for (Link& link : chain.links) {
            if (!link.bone || !link.next) break;   // a destroyed bone ends the chain there
            Transform& bone = *link.bone;
            Vector3 head = parent.transformPoint(bone.localPosition());
            Vector3 scale = Vector3::scale(parent.scale, bone.localScale());
            // Rest is measured from the parent's simulated rotation, so a bend higher up carries
            // the rest direction of the links below with it.
            Quaternion restRotation = parent.rotation * link.restLocalRotation;
            Vector3 restOffset = restRotation * Vector3::scale(scale, link.restChildLocal);
            float length = restOffset.length();
            // A link with no length has no direction to swing in, so it stays at rest and only
            // passes its pose on.
            if (length < 1e-6f) {
                bone.setLocalRotation(link.restLocalRotation);
                link.tail = link.prevTail = head;
                parent = {head, restRotation, scale};
                continue;
            }
            Vector3 restDir = restOffset / length;
            auto holdLength = [&](Vector3 p) {
                Vector3 d = p - head;
                return d.sqrLength() > 1e-12f ? head + d.normalized() * length : head + restOffset;
            };
            // Last step's movement, cut by drag, plus the pulls: with dragForce 0.4 a tail that
            // moved 0.1 goes on by 0.06, and stiffnessForce 1 at dt 0.02 and length 0.5 adds 0.01.
            Vector3 next = link.tail + (link.tail - link.prevTail) * keep +
                           (restDir * stiffnessForce + gravity) * (dt * length);
            next = holdLength(next);
            float hit = std::fabs(hitRadius) * maxAbsComponent(scale);
            for (const Sphere& s : spheres) {
                Vector3 d = next - s.center;
                float reach = s.radius + hit;
                if (d.sqrLength() >= reach * reach) continue;
                // A tail at the sphere's very centre has no outward direction, so it leaves along
                // the rest direction.
                Vector3 out = d.sqrLength() > 1e-12f ? d.normalized() : restDir;
                next = holdLength(s.center + out * reach);
            }
            link.prevTail = link.tail;
            link.tail = next;
            Quaternion rotation = fromToRotation(restOffset, next - head) * restRotation;
            bone.setLocalRotation(parent.rotation.inverse() * rotation);
            parent = {head, rotation, scale};
        }
    }
}

void SpringBone::onEnable() {
    // Back from a pause the chain starts at rest where it is, not with stale momentum.
    for (Chain& chain : _chains)
        for (Link& link : chain.links)
            if (link.next) link.tail = link.prevTail = link.next->position();
    gameObject().runtime().service<SpringBoneSystem>().add(*this);
}

void SpringBone::onDisable() {
    if (auto* system = gameObject().runtime().findService<SpringBoneSystem>()) system->remove(*this);
}

void SpringBoneSystem::add(SpringBone& bone) {
    for (auto& r : _bones)
        if (r.get() == &bone) return;
    _bones.emplace_back(&bone);
}

void SpringBoneSystem::remove(SpringBone& bone) {
    // References whose component is gone are dropped along the way.
    std::erase_if(_bones, [&](const Ref<SpringBone>& r) { return !r || r.get() == &bone; });
}

void SpringBoneSystem::lateStep() {
    float dt = Time::deltaTime(runtime());
    _running.assign(_bones.begin(), _bones.end());
    for (auto& r : _running)
        if (SpringBone* b = r.get()) runtime().guarded(*b, "simulate", [&] { b->simulate(dt); });
    _running.clear();
}

void registerSpringBoneTypes(TypeRegistry& registry) {
    registry.addComponent<SpringBone>("SpringBone");
    registry.addComponent<SpringBoneColliderGroup>("SpringBoneColliderGroup");
}

}  // namespace velmora
