#pragma once
// Spring-bone chains: hair that swings, trails and bends around collision spheres.
//
// Each transform in `rootBones` starts a chain: the root, its first child, that child's first
// child, and so on. Every bone that has a next bone is simulated as a link: the next bone's world
// position (the link's tail) keeps its momentum (less `dragForce`), is pulled back towards its
// rest direction (`stiffnessForce`) and by `gravityDir` × `gravityPower` (the direction is not
// normalised: its length is part of the pull), is pushed out of the
// spheres of `colliderGroups` (each sphere grown by `hitRadius`), and is then held at its rest
// length from the link's head. The bone is rotated to point at the tail; the last bone only follows.
//
// The simulation is scale-aware: rest lengths are measured in the world, the stiffness and
// gravity pulls are proportional to each link's world length, and `hitRadius` and sphere radii
// grow with their objects' scale, so a chain scaled up keeps its shape and reaches further.
// It runs in the late step (order 100, before the cameras at 200). Rest poses are taken at the
// first step after `rootBones` is set or changed; `resetRestPose()` takes them again.
//
// Collider groups are ordinary components: find them with
// `gameObject().runtime().findObjectsOfType<SpringBoneColliderGroup>()` (in the scene) or
// `object.getComponentsInChildren<SpringBoneColliderGroup>()` (under an object). Assigning
// `colliderGroups` replaces the list for the next step; groups that are none or not active are
// skipped.
//
//   auto bone = braid.addComponent<SpringBone>();
//   bone->rootBones = {Ref<Transform>(&braidRoot.transform())};
//   bone->gravityDir = {0, 1, 0};
//   bone->gravityPower = 100;                 // the braid stands up
//   bone->colliderGroups = rt.findObjectsOfType<SpringBoneColliderGroup>();

#include <vector>

#include "platform/core/Runtime.h"

namespace velmora {

constexpr int SPRING_BONE_LATE_ORDER = 100;

struct SpringBoneSphere {
    Vector3 offset;       // local to the group's object
    float radius = 0.5f;  // scaled by the object's largest scale component
    static void describe(Fields<SpringBoneSphere>& f);
};

class SpringBoneColliderGroup final : public Component {
public:
    std::vector<SpringBoneSphere> colliders;
    static void describe(Fields<SpringBoneColliderGroup>& f);
};

class SpringBone final : public Component {
public:
    std::vector<Ref<Transform>> rootBones;
    float stiffnessForce = 1.0f;
    float dragForce = 0.4f;       // 0: no damping, 1: no momentum
    Vector3 gravityDir{0, -1, 0};
    float gravityPower = 0;
    float hitRadius = 0.02f;      // the bones' own radius against the spheres
    std::vector<Ref<SpringBoneColliderGroup>> colliderGroups;

    // One step of `dt` seconds (the late step passes the frame's scaled step).
    void simulate(float dt);
    // Takes the current pose of the chains as their rest pose.
    void resetRestPose();

    void onEnable() override;
    void onDisable() override;
    static void describe(Fields<SpringBone>& f);

private:
    struct Link {
        Ref<Transform> bone;
        Ref<Transform> next;
        Quaternion restLocalRotation;
        Vector3 restChildLocal;   // the next bone's local position at rest
        Vector3 tail, prevTail;   // world position of the next bone, now and one step ago
    };
    struct Chain {
        std::vector<Link> links;
    };
    // The rest pose was taken for the current `rootBones`.
    bool restPoseCurrent() const;
    std::vector<Chain> _chains;
    std::vector<Transform*> _builtRoots;   // identity only, never followed
    // This step's collider spheres in the world; kept for its capacity.
    struct Sphere {
        Vector3 center;
        float radius;
    };
    std::vector<Sphere> _spheres;
};

// Runs every enabled chain in the late step.
class SpringBoneSystem : public Service {
public:
    void lateStep() override;
    int lateOrder() const override { return SPRING_BONE_LATE_ORDER; }
    void clear() override { _bones.clear(); }
    void add(SpringBone& bone);
    void remove(SpringBone& bone);

private:
    std::vector<Ref<SpringBone>> _bones;
    std::vector<Ref<SpringBone>> _running;   // the step works on a copy: a chain may switch others off
};

// Registers "SpringBone" and "SpringBoneColliderGroup".
void registerSpringBoneTypes(TypeRegistry& registry);

}  // namespace velmora
