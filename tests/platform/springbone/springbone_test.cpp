/*
 * Runs chains of SpringBone transforms for a number of steps and checks where the bones end up
 * under gravity, stiffness and sphere colliders. makeChain builds the hierarchy and records it in
 * bones, so restLengthError and deepestInside measure the latest chain. The tests set forces or
 * colliders on the returned component, call step(n) to let the chain settle, and compare world
 * positions with tolerances.
 */
#include <gtest/gtest.h>

#include "platform/springbone/SpringBone.h"
#include "support/Fixture.h"

namespace velmora::test {
namespace {

// A chain of `count` bones hanging down from `root`, one unit apart (local).
class SpringBoneTest : public RuntimeTest {
protected:
    // Each bone is a child of the one before, so count bones span count - 1 units: makeChain(4)
    // ends 3 units below its root. The component sits on an object of its own, outside the chain.
    // A scaled parent stretches the world distances while the local ones stay 1.
    Ref<SpringBone> makeChain(int count, Transform* parent = nullptr) {
        GameObject& root = object("Root", parent);
        Transform* t = &root.transform();
        bones = {t};
        for (int i = 1; i < count; ++i) {
            GameObject& b = object("Bone" + std::to_string(i), t);
            b.transform().setLocalPosition({0, -1, 0});
            t = &b.transform();
            bones.push_back(t);
        }
        auto spring = object("Braid").addComponent<SpringBone>();
        spring->rootBones = {Ref<Transform>(&root.transform())};
        spring->hitRadius = 0.1f;
        return spring;
    }
    Ref<SpringBoneColliderGroup> makeGroup(Vector3 position, float radius) {
        auto g = object("Group").addComponent<SpringBoneColliderGroup>();
        g->transform().setPosition(position);
        // With a zero offset the sphere's centre is the group's own position.
        g->colliders = {{{0, 0, 0}, radius}};
        return g;
    }
    // Largest difference between a parent-child distance in world space and unit. Forces may turn
    // the bones but must not stretch them.
    float restLengthError(float unit) const {
        float worst = 0;
        for (size_t i = 1; i < bones.size(); ++i)
            worst = std::max(worst,
                             std::fabs(Vector3::distance(bones[i - 1]->position(), bones[i]->position()) - unit));
        return worst;
    }
    // Depth of the bone furthest inside the sphere; starting from 0 makes a chain wholly outside
    // read 0, not a negative depth. Callers pass the sphere radius plus the bone's hitRadius as
    // reach, since bones have a thickness too.
    float deepestInside(Vector3 centre, float reach) const {
        float worst = 0;
        for (Transform* b : bones) worst = std::max(worst, reach - Vector3::distance(b->position(), centre));
        return worst;
    }
    std::vector<Transform*> bones;
};

TEST_F(SpringBoneTest, UpwardGravityLiftsTheEndAboveTheRoot) {
    auto spring = makeChain(6);
    spring->gravityDir = {0, 100, 0};
    spring->gravityPower = 1;
    step(120);
    // Six bones span 5 units, so more than 4 above the root means the chain has turned over and is
    // nearly straight.
    EXPECT_GT(bones.back()->position().y, bones.front()->position().y + 4);
    EXPECT_LT(restLengthError(1), 1e-3f);
}

TEST_F(SpringBoneTest, StiffnessBringsTheChainBackToRest) {
    auto spring = makeChain(4);
    spring->gravityDir = {100, 0, 0};
    spring->gravityPower = 1;
    step(60);
    // The end must first be pulled well aside, or the return to rest checked below would prove
    // nothing.
    EXPECT_GT(bones.back()->position().x, 2);
    spring->gravityPower = 0;
    spring->stiffnessForce = 4;
    step(240);
    EXPECT_NEAR(bones.back()->position().x, 0, 0.05f);
    EXPECT_NEAR(bones.back()->position().y, -3, 0.05f);
}

TEST_F(SpringBoneTest, ScaledChainReachesFurther) {
    auto plain = makeChain(5);
    plain->gravityDir = {0, 0, 50};
    plain->gravityPower = 1;
    step(90);
    // Taken as an offset from the root before the reset, because makeChain replaces the list of
    // bones.
    Vector3 plainEnd = bones.back()->position() - bones.front()->position();

    rt.reset();
    GameObject& big = object("Big");
    big.transform().setLocalScale({2, 2, 2});
    auto scaled = makeChain(5, &big.transform());
    scaled->gravityDir = {0, 0, 50};
    scaled->gravityPower = 1;
    step(90);
    Vector3 scaledEnd = bones.back()->position() - bones.front()->position();
    EXPECT_NEAR(scaledEnd.z, plainEnd.z * 2, 2e-2f * std::fabs(plainEnd.z));
    // The extra 0.01 keeps the check usable when plainEnd.y is close to zero, where a purely
    // relative tolerance would shrink to nothing.
    EXPECT_NEAR(scaledEnd.y, plainEnd.y * 2, 2e-2f * std::fabs(plainEnd.y) + 1e-2f);
    EXPECT_LT(restLengthError(2), 2e-3f);
}

TEST_F(SpringBoneTest, SpheresInTheListPushBonesOut) {
    auto spring = makeChain(6);
    spring->stiffnessForce = 2;
    auto group = makeGroup({0.3f, -3, 0}, 1);
    const float reach = 1 + spring->hitRadius;
    step(60);
    // At rest the fourth bone is 0.3 from the sphere's centre, so with a reach of 1.1 it sits
    // about 0.8 deep.
    ASSERT_GT(deepestInside({0.3f, -3, 0}, reach), 0.5f);   // not in the list yet: hangs through it

    spring->colliderGroups = {group};
    step(60);
    EXPECT_LT(deepestInside({0.3f, -3, 0}, reach), 0.02f);
    EXPECT_LT(restLengthError(1), 1e-3f);

    spring->colliderGroups = {};   // replacing the list drops the sphere at once
    step(120);
    EXPECT_GT(deepestInside({0.3f, -3, 0}, reach), 0.5f);

    group->gameObject().setActive(false);
    spring->colliderGroups = {group};
    step(10);
    EXPECT_GT(deepestInside({0.3f, -3, 0}, reach), 0.5f);   // an inactive group is skipped
}

TEST_F(SpringBoneTest, SphereRadiusScalesWithItsObject) {
    auto spring = makeChain(6);
    auto group = makeGroup({0.3f, -3, 0}, 0.5f);
    // Radius 0.5 at scale 2 gives a world radius of 1, the same sphere as in the previous test.
    group->transform().setLocalScale({2, 2, 2});
    spring->colliderGroups = {group};
    step(60);
    EXPECT_LT(deepestInside({0.3f, -3, 0}, 1 + spring->hitRadius), 0.02f);
}

TEST_F(SpringBoneTest, DestroyedBoneEndsTheChainWithoutHarm) {
    auto spring = makeChain(5);
    spring->gravityDir = {0, 100, 0};
    spring->gravityPower = 1;
    step(10);
    rt.destroy(bones[3]->gameObject());
    step(30);
    // bones still holds plain pointers to the destroyed bone and to the child below it, so only
    // indexes 0 to 2 may be read here.
    EXPECT_GT(bones[2]->position().y, bones[0]->position().y);
}

TEST_F(SpringBoneTest, RegisteredWithItsFields) {
    registerSpringBoneTypes(rt.registry());
    const TypeInfo* bone = rt.registry().find("SpringBone");
    ASSERT_NE(bone, nullptr);
    for (const char* f :
         {"rootBones", "stiffnessForce", "dragForce", "gravityDir", "gravityPower", "hitRadius", "colliderGroups"})
        EXPECT_NE(bone->field(f), nullptr) << f;
    auto group = std::make_unique<SpringBoneColliderGroup>();
    ReadContext ctx;
    // Runs the registered reader on JSON, which shows that the field fills the collider list and
    // not merely that its name exists.
    rt.registry()
        .find("SpringBoneColliderGroup")
        ->field("colliders")
        ->read(*group, Json::parse(R"([{"offset": [0, 1, 0], "radius": 0.25}])"), ctx);
    ASSERT_EQ(group->colliders.size(), 1u);
    EXPECT_EQ(group->colliders[0].radius, 0.25f);
}

}  // namespace
}  // namespace velmora::test
