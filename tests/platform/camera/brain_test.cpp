/*
 * Drives a CameraBrain through fixed steps and checks which virtual camera is live, how the real
 * camera moves to it, and how follow and look-at targets place a virtual camera. The tests create
 * cameras, step the runtime and compare the brain's transform with worked positions. At normal
 * time scale sixty steps make one second, which is the blend time the fixture sets. The frame in
 * which the live camera changes still shows the start of the blend, so step(31) means that frame
 * plus thirty steps, half of the blend.
 */
#include "support/Fixture.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class CameraBrainTest : public RuntimeTest {
protected:
    CameraBrainTest() {
        auto& main = object("Main Camera");
        brain = main.addComponent<CameraBrain>();
        brain->setDefaultBlendTime(1);
    }
    // Equal priorities are settled by which camera was enabled or raised last, so in tie tests the
    // order of the vcam calls decides the winner.
    Ref<VirtualCamera> vcam(const std::string& name, Vector3 position, int priority) {
        auto& o = object(name);
        o.transform().setPosition(position);
        auto c = o.addComponent<VirtualCamera>();
        c->setPriority(priority);
        return c;
    }
    // Reads the real camera, the object that carries the brain, and not the virtual camera it is
    // showing.
    Vector3 cameraPosition() { return brain->transform().position(); }

    Ref<CameraBrain> brain;
};

void expectNear(Vector3 actual, Vector3 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

// Moves its object in lateUpdate, before the camera step of the same frame.
class LateMover : public Component {
public:
    void lateUpdate() override { transform().translate({0, 0, 1}); }
};

}  // namespace

// The blend time is 1 here, yet the first camera cuts because there is no earlier live camera to
// blend from.
TEST_F(CameraBrainTest, FirstCameraIsACut) {
    auto a = vcam("A", {1, 2, 3}, 5);
    step();
    EXPECT_EQ(brain->liveCamera(), a);
    EXPECT_FALSE(brain->isBlending());
    expectNear(cameraPosition(), {1, 2, 3});
}

TEST_F(CameraBrainTest, ChoosesTheHighestPriorityActiveCamera) {
    struct Case {
        const char* what;
        std::vector<int> priorities;   // cameras are created in this order
        std::vector<bool> enabled;
        int raisedLast;                // index whose priority is set again last (-1: none)
        int raiseTo;
        int expected;                  // index of the live camera, -1 for none
    } cases[] = {
        {"highest wins", {1, 3, 2}, {true, true, true}, -1, 0, 1},
        {"disabled cameras are skipped", {1, 3, 2}, {true, false, true}, -1, 0, 2},
        {"all disabled: none", {1, 3}, {false, false}, -1, 0, -1},
        {"tie goes to the one enabled last", {2, 2, 1}, {true, true, true}, -1, 0, 1},
        {"tie goes to the one raised last", {3, 2, 1}, {true, true, true}, 2, 3, 2},
        {"negative priorities still count", {-5, -2}, {true, true}, -1, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<Ref<VirtualCamera>> cams;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            cams.push_back(vcam("C" + std::to_string(i), {float(i), 0, 0}, c.priorities[i]));
            cams.back()->setEnabled(c.enabled[i]);
        }
        // In the raised case the priorities 3, 2, 1 become 3, 2, 3: cameras 0 and 2 tie, and 2
        // wins because its priority was set last.
        if (c.raisedLast >= 0) cams[size_t(c.raisedLast)]->setPriority(c.raiseTo);
        step();
        Ref<VirtualCamera> expected = c.expected >= 0 ? cams[size_t(c.expected)] : Ref<VirtualCamera>();
        // The chosen camera counts as live from the change frame on, even while the brain is still
        // blending towards it, so one step per case is enough.
        EXPECT_EQ(brain->liveCamera(), expected) << c.what;
        EXPECT_EQ(rt.service<CameraSystem>().highestPriority(), expected) << c.what;
        // Cameras left alive would compete in the next case, so they are destroyed and a step is
        // run before it begins.
        for (auto& cam : cams) rt.destroy(cam->gameObject());
        step();
    }
}

TEST_F(CameraBrainTest, ReenablingACameraMakesItWinATie) {
    auto a = vcam("A", {}, 2);
    auto b = vcam("B", {}, 2);
    step();
    EXPECT_EQ(brain->liveCamera(), b);
    // No step runs between these two calls, so the tie order has to change at the switch itself;
    // comparing states from frame to frame would miss it.
    a->gameObject().setActive(false);
    a->gameObject().setActive(true);
    step();
    EXPECT_EQ(brain->liveCamera(), a);
}

TEST_F(CameraBrainTest, BlendsWithAnEaseInOutCurve) {
    vcam("A", {0, 0, 0}, 1);
    step();
    auto b = vcam("B", {10, 0, 0}, 2);
    b->transform().setEulerAngles({0, 90, 0});
    step();
    EXPECT_TRUE(brain->isBlending());
    expectNear(cameraPosition(), {0, 0, 0}, "the change frame shows the start");
    step(15);
    // The curve is t * t * (3 - 2 * t): at 0.25 that is 0.0625 * 2.5 = 0.15625, so x is 1.5625.
    expectNear(cameraPosition(), {10 * 0.15625f, 0, 0}, "a quarter of the time: smoothstep(0.25)");
    step(15);
    expectNear(cameraPosition(), {5, 0, 0}, "half the time is half the way");
    EXPECT_NEAR(Quaternion::angle(brain->transform().rotation(), Quaternion::euler(0, 45, 0)), 0, 0.1f);
    step(15);
    expectNear(cameraPosition(), {10 * 0.84375f, 0, 0}, "three quarters");
    EXPECT_TRUE(brain->isBlending());
    step(15);
    expectNear(cameraPosition(), {10, 0, 0}, "the full time stands on the new camera");
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(Quaternion::angle(brain->transform().rotation(), Quaternion::euler(0, 90, 0)), 0, 0.1f);
}

TEST_F(CameraBrainTest, CurveIsSymmetricAndFlatAtTheEnds) {
    EXPECT_FLOAT_EQ(cameraBlendCurve(0), 0);
    EXPECT_FLOAT_EQ(cameraBlendCurve(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(cameraBlendCurve(1), 1);
    // Input outside 0 to 1 is held at the nearer end, so a blend cannot overshoot.
    EXPECT_FLOAT_EQ(cameraBlendCurve(-1), 0);
    EXPECT_FLOAT_EQ(cameraBlendCurve(2), 1);
    // With the smoothstep formula this is 0.104 + 0.896: easing in mirrors easing out.
    EXPECT_NEAR(cameraBlendCurve(0.2f) + cameraBlendCurve(0.8f), 1, 1e-6);
    EXPECT_LT(cameraBlendCurve(0.01f), 0.01f) << "eases in";
}

TEST_F(CameraBrainTest, ChangeMidBlendStartsFromWhereTheCameraStood) {
    vcam("A", {0, 0, 0}, 1);
    step();
    vcam("B", {10, 0, 0}, 2);
    step(31);
    expectNear(cameraPosition(), {5, 0, 0});
    vcam("C", {0, 0, 10}, 3);
    step();
    expectNear(cameraPosition(), {5, 0, 0}, "the new blend starts where the old one stood");
    step(30);
    // Half way between (5, 0, 0) and (0, 0, 10). A blend that began at B's own position would give
    // x = 5 here.
    expectNear(cameraPosition(), {2.5f, 0, 5}, "half way from there to the new camera");
    step(30);
    expectNear(cameraPosition(), {0, 0, 10});
}

TEST_F(CameraBrainTest, BlendFollowsAMovingTargetCamera) {
    vcam("A", {0, 0, 0}, 1);
    step();
    auto b = vcam("B", {10, 0, 0}, 2);
    step(31);
    b->transform().setPosition({20, 0, 0});
    step();
    // At 31 of 60 steps the curve gives about 0.525, so x is about 10.5; aiming at B's old
    // position would give only 5.25.
    EXPECT_GT(cameraPosition().x, 10) << "blends towards where the new camera is now";
    step(29);
    expectNear(cameraPosition(), {20, 0, 0});
}

TEST_F(CameraBrainTest, BlendTimeZeroCuts) {
    vcam("A", {0, 0, 0}, 1);
    step();
    brain->setDefaultBlendTime(0);
    vcam("B", {10, 0, 0}, 2);
    step();
    EXPECT_FALSE(brain->isBlending());
    expectNear(cameraPosition(), {10, 0, 0});
    // A negative time is stored as 0, which means a cut.
    brain->setDefaultBlendTime(-3);
    EXPECT_EQ(brain->defaultBlendTime(), 0);
}

TEST_F(CameraBrainTest, DisablingTheLiveCameraBlendsBackToTheNextBest) {
    auto a = vcam("A", {0, 0, 0}, 1);
    auto b = vcam("B", {10, 0, 0}, 2);
    std::vector<VirtualCamera*> changes;
    // Added before the first step so that the first choice of a live camera is recorded too.
    brain->liveCameraChanged.add([&](VirtualCamera* c) { changes.push_back(c); });
    step();
    b->setEnabled(false);
    step();
    EXPECT_EQ(brain->liveCamera(), a);
    EXPECT_TRUE(brain->isBlending());
    step(60);
    expectNear(cameraPosition(), {0, 0, 0});
    // Taken while both cameras exist, because the Ref to a turns empty once its object is
    // destroyed. The raw pointers are only compared, never dereferenced.
    VirtualCamera* aRaw = a.get();
    VirtualCamera* bRaw = b.get();
    rt.destroy(a->gameObject());
    step();
    EXPECT_FALSE(brain->liveCamera());
    expectNear(cameraPosition(), {0, 0, 0}, "with no camera left the real camera stays");
    EXPECT_EQ(changes, (std::vector<VirtualCamera*>{bRaw, aRaw, nullptr}));
}

TEST_F(CameraBrainTest, FollowOffsetIsInWorldSpace) {
    auto& target = object("Player");
    target.transform().setPosition({1, 2, 3});
    target.transform().setEulerAngles({0, 90, 0});   // the target's rotation does not turn the offset
    auto c = vcam("Follow", {50, 50, 50}, 1);
    c->setFollow(target.transform());
    c->setFollowOffset({0, 5, -10});
    step();
    // (1, 2, 3) plus the offset (0, 5, -10). Had the target's quarter turn also turned the offset,
    // the result would be (-9, 7, 3).
    expectNear(c->position(), {1, 7, -7});
    expectNear(cameraPosition(), {1, 7, -7});
    target.transform().translate({0, 0, 4});
    step();
    expectNear(cameraPosition(), {1, 7, -3}, "follows every frame");

    c->setFollow(nullptr);
    target.transform().translate({0, 0, 4});
    step();
    expectNear(cameraPosition(), {1, 7, -3}, "without a follow target it stays where it was left");
    rt.destroy(target);
    step();
    expectNear(cameraPosition(), {1, 7, -3});
}

TEST_F(CameraBrainTest, DestroyedFollowTargetLeavesTheCameraInPlace) {
    auto& target = object("Player");
    auto c = vcam("Follow", {}, 1);
    c->setFollow(target.transform());
    c->setFollowOffset({0, 1, 0});
    step();
    rt.destroy(target);
    step();
    EXPECT_FALSE(c->follow());
    // The camera keeps the last position it followed to and does not drop back to the origin,
    // where it was created.
    expectNear(c->position(), {0, 1, 0});
}

TEST_F(CameraBrainTest, LookAtFacesTheTargetElseKeepsTheRotation) {
    auto& target = object("Target");
    target.transform().setPosition({10, 0, 0});
    auto c = vcam("Look", {0, 0, 0}, 1);
    c->transform().setEulerAngles({0, 30, 0});
    step();
    EXPECT_NEAR(Quaternion::angle(c->rotation(), Quaternion::euler(0, 30, 0)), 0, 0.1f);
    c->setLookAt(target.transform());
    step();
    expectNear(c->transform().forward(), {1, 0, 0}, "faces the target");
    expectNear(brain->transform().forward(), {1, 0, 0}, "the real camera takes its rotation");

    auto& player = object("Player");
    c->setFollow(player.transform());
    c->setFollowOffset({0, 10, 0});
    target.transform().setPosition({0, 0, 0});
    step();
    // Following has to come before aiming: the camera is first moved to (0, 10, 0) and then looks
    // straight down at the origin. Aimed from its old place at the origin, it would have had no
    // direction to the target.
    expectNear(c->transform().forward(), {0, -1, 0}, "aims from the followed position");
}

TEST_F(CameraBrainTest, SeesTargetsMovedInLateUpdateOfTheSameFrame) {
    auto& player = object("Player");
    player.addComponent<LateMover>();
    auto c = vcam("Follow", {}, 1);
    c->setFollow(player.transform());
    c->setFollowOffset({0, 0, -5});
    step();
    // The mover brings the player to z = 1 and the offset takes off 5. A camera step that ran
    // before lateUpdate would give -5.
    expectNear(cameraPosition(), {0, 0, -4});
}

TEST_F(CameraBrainTest, BlendRunsOnScaledTime) {
    vcam("A", {0, 0, 0}, 1);
    step();
    vcam("B", {10, 0, 0}, 2);
    rt.time().timeScale = 0.5f;
    // The change frame plus 60 steps at half speed is 0.5 seconds of scaled time, half of the
    // blend.
    step(61);
    expectNear(cameraPosition(), {5, 0, 0});
}

TEST_F(CameraBrainTest, BlendTimeChangeAppliesToTheNextBlend) {
    vcam("A", {0, 0, 0}, 1);
    step();
    vcam("B", {10, 0, 0}, 2);
    step();
    brain->setDefaultBlendTime(4);
    // A running blend keeps the duration it began with; the new value of 4 is used when C takes
    // over.
    EXPECT_FLOAT_EQ(brain->blendDuration(), 1);
    step(60);
    EXPECT_FALSE(brain->isBlending());
    vcam("C", {0, 0, 0}, 3);
    // The change frame plus 120 steps is 2 of the 4 seconds, so x is half way from 10 to 0.
    step(121);
    expectNear(cameraPosition(), {5, 0, 0});
    EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-3);
}
