// The run camera director: priorities and blend times of each operation, the first camera's
// follow target saved and given back, and the pull-back along the first camera's offset.

#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "player/PlayerFixture.h"

namespace velmora::test {
namespace {

class CameraDirectorTest : public PlayerTest {
protected:
    // Blend times: default 1, tube 0.5 (the prefab's).
    bool loadDirector(const Json& overrides = Json::object()) {
        // Both references belong to the scene just loaded, so they are fetched again on each call;
        // a test that loads twice would otherwise work on the old scene's objects.
        if (!loadCharacter(overrides)) return false;
        director = cameras();
        brain = Camera::main(rt)->getComponent<CameraBrain>();
        return director && brain;
    }
    // The order first, second, pre-finish, finish has to match the lists in the test cases.
    std::vector<int> priorities() {
        return {director->firstCamera()->priority(), director->secondCamera()->priority(),
                director->preFinishCamera()->priority(), director->finishCamera()->priority()};
    }
    // Sets values that none of the operations under test uses, so a priority or blend time that an
    // operation leaves alone shows up as 7 or 99.
    void scramble() {
        for (auto cam :
             {director->firstCamera(), director->secondCamera(), director->preFinishCamera(), director->finishCamera()})
            cam->setPriority(7);
        brain->setDefaultBlendTime(99);
    }
    Vector3 offset() { return director->firstCamera()->followOffset(); }
    // Negative units give a point closer than the base offset.
    Vector3 along(float units) {
        Vector3 base = director->firstCameraPosition();
        return base + base.normalized() * units;
    }
    Ref<CameraController> director;
    Ref<CameraBrain> brain;
};

void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(CameraDirectorTest, EachOperationSetsAllFourPrioritiesAndItsBlendTime) {
    ASSERT_TRUE(loadDirector());
    struct Case {
        const char* name;
        void (CameraController::*op)();
        std::vector<int> priorities;   // first, second, pre-finish, finish
        float blend;
    } cases[] = {
        {"startCameras", &CameraController::startCameras, {2, 1, 1, 1}, 1},
        {"setSecondCamera", &CameraController::setSecondCamera, {1, 2, 1, 1}, 0.5f},
        {"setPreFinishCamera", &CameraController::setPreFinishCamera, {1, 1, 2, 1}, 1},
        {"setFinishCamera", &CameraController::setFinishCamera, {1, 1, 1, 2}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scramble();
        ((*director).*c.op)();
        EXPECT_EQ(priorities(), c.priorities);
        EXPECT_FLOAT_EQ(brain->defaultBlendTime(), c.blend);
    }
    // These two change only the blend time.
    director->setDefaultSwitchPause();
    EXPECT_FLOAT_EQ(brain->defaultBlendTime(), 1);
    director->setTubeSwitchPause();
    EXPECT_FLOAT_EQ(brain->defaultBlendTime(), 0.5f);
}

TEST_F(CameraDirectorTest, StartPlayHandsTheRunToTheFirstCamera) {
    ASSERT_TRUE(loadDirector());
    scramble();
    player()->startPlay();
    EXPECT_EQ(priorities(), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(director->secondCamera()->transform().parent(), nullptr) << "the second camera stays where it is";
    EXPECT_EQ(director->firstCamera()->transform().parent(), &director->transform());
}

TEST_F(CameraDirectorTest, LengthChangePullsBackAtTheCharactersCameraSpeed) {
    for (float speed : {4.0f, 16.0f}) {
        SCOPED_TRACE(speed);
        ASSERT_TRUE(loadDirector(
            {{"player", {{"components", {{"PlayerController", {{"fields", {{"_cameraSpeed", speed}}}}}}}}}}));
        // The scale grows by 0.5, so the two speeds give 2 and 8 units. Waiting 1.5 s leaves half
        // a second after the tween's end, and the offset has to stay there.
        player()->changeLength(50);
        advance(1.5);
        EXPECT_NEAR(braidScale(), 1.5f, 1e-4);
        expectNear(offset(), along(speed * 0.5f));
    }
}

TEST_F(CameraDirectorTest, FollowTargetSavedAtTheSecondCameraAndGivenBackEveryTime) {
    ASSERT_TRUE(loadDirector());
    Ref<VirtualCamera> first = director->firstCamera();
    Transform* character = &player()->transform();
    director->startCameras();
    EXPECT_FLOAT_EQ(brain->defaultBlendTime(), 1);   // no ride yet: the default blend stands
    EXPECT_EQ(first->transform().parent(), &director->transform());

    // Going to the second camera takes the follow target off the first and detaches it, keeping
    // the target aside for the next startCameras.
    director->setSecondCamera();
    EXPECT_EQ(first->follow().get(), nullptr);
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_EQ(director->savedFollow().get(), character);

    // Nothing saves the target again between the two passes, so giving it back must not clear it.
    // The 99 proves that startCameras itself writes the tube blend each time.
    for (int ride = 0; ride < 2; ++ride) {
        brain->setDefaultBlendTime(99);
        director->startCameras();
        EXPECT_EQ(first->follow().get(), character);
        EXPECT_FLOAT_EQ(brain->defaultBlendTime(), 0.5f);
        EXPECT_EQ(director->secondCamera()->transform().parent(), nullptr);
        EXPECT_EQ(director->savedFollow().get(), character);
    }
}

TEST_F(CameraDirectorTest, SecondCameraTwiceInARowKeepsTheSavedTarget) {
    ASSERT_TRUE(loadDirector());
    director->setSecondCamera();
    // By now the first camera follows nothing. Saving its target again without a check would
    // replace the character with null, and the run could not get its camera back.
    director->setSecondCamera();
    EXPECT_EQ(director->savedFollow().get(), &player()->transform());
    director->startCameras();
    EXPECT_EQ(director->firstCamera()->follow().get(), &player()->transform());
}

TEST_F(CameraDirectorTest, FinishCameraWithoutARideSavesNothing) {
    ASSERT_TRUE(loadDirector());
    // This clears the follow target without saving it, unlike setSecondCamera. The later
    // startCameras then has nothing to give back and uses the default blend.
    director->setFinishCamera();
    EXPECT_EQ(director->firstCamera()->follow().get(), nullptr);
    EXPECT_EQ(director->savedFollow().get(), nullptr);
    director->startCameras();
    EXPECT_EQ(director->firstCamera()->follow().get(), nullptr);
    EXPECT_FLOAT_EQ(brain->defaultBlendTime(), 1);
}

TEST_F(CameraDirectorTest, PullBackRunsLinearlyFromOldToNewScale) {
    ASSERT_TRUE(loadDirector());
    // The arguments are old scale, new scale, seconds and units per 1.0 of scale. From 1 to 1.5 at
    // 10 units the end is 5, and 30 of the 60 frames give 2.5, as this runs linearly and without
    // the braid's easing.
    director->startRoutine(director->firstCameraMoveOnScale(1, 1.5f, 1, 10));
    expectNear(offset(), along(0));
    step(30);
    expectNear(offset(), along(2.5f));
    step(30);
    expectNear(offset(), along(5));
    director->startRoutine(director->firstCameraMoveOnScale(1.5f, 1, 1, 10));
    step(60);
    expectNear(offset(), along(0));
}

TEST_F(CameraDirectorTest, LaterPullBackDoesNotStopOneStillRunning) {
    ASSERT_TRUE(loadDirector());
    // After 15 frames this routine has reached 2.5 units and keeps counting, whatever else writes
    // the offset.
    director->startRoutine(director->firstCameraMoveOnScale(1, 2, 1, 10));
    step(15);
    // A short one starts, writes after the first each frame, and ends first.
    director->startRoutine(director->firstCameraMoveOnScale(1, 1, 0.25f, 10));
    // The short routine goes from scale 1 to 1, so its immediate first pass puts the camera back
    // at the base. While it lives it writes last in each frame and hides the longer one.
    expectNear(offset(), along(0));
    step(15);
    expectNear(offset(), along(0));
    step(15);
    // With the short routine gone the longer one shows again where its own time has taken it: 45
    // of 60 frames, so 7.5 units, with a jump from 0.
    expectNear(offset(), along(10 * 0.75f));
    step(15);
    expectNear(offset(), along(10));
}

TEST_F(CameraDirectorTest, PullBackNeverComesCloserThanTheBaseUntilItsLastWrite) {
    ASSERT_TRUE(loadDirector());
    director->startRoutine(director->firstCameraMoveOnScale(1, 0.8f, 1, 10));
    // The scale falls below 1 from the start, and during these 59 frames the offset is held at the
    // base. The 60th frame writes the end value without that limit: (0.8 - 1) * 10 = -2.
    for (int frame = 0; frame < 59; ++frame) {
        step();
        ASSERT_NEAR((offset() - along(0)).length(), 0, 1e-4) << "frame " << frame;
    }
    step();
    expectNear(offset(), along(-2));
}

TEST_F(CameraDirectorTest, PullBackWithNoTimeOnlyWritesTheEnd) {
    ASSERT_TRUE(loadDirector());
    // With zero seconds the end value is written while the routine starts; no frame is stepped
    // before the check.
    director->startRoutine(director->firstCameraMoveOnScale(1, 1.2f, 0, 10));
    expectNear(offset(), along(2));
}

TEST_F(CameraDirectorTest, ZeroFollowOffsetGetsNoPullBack) {
    Json level = characterLevel();
    // The offset is changed in the level data before loading, so the director meets a zero offset
    // from its first frame. A zero vector has no direction to pull back along.
    for (Json& o : level["objects"])
        if (o["id"] == "cameras")
            o["overrides"]["first"]["components"]["VirtualCamera"]["fields"]["followOffset"] = {0, 0, 0};
    ASSERT_TRUE(loadSceneJson("Level", level.dump()));
    step();
    player()->changeLength(50);
    // One frame more than the one-second tween, so the routine's last write is covered as well.
    for (int frame = 0; frame < 61; ++frame) {
        step();
        ASSERT_EQ(cameras()->firstCamera()->followOffset(), Vector3::zero()) << "frame " << frame;
    }
}

TEST_F(CameraDirectorTest, NewLengthChangeRunsBesideTheOneStillGoing) {
    ASSERT_TRUE(loadDirector());
    player()->changeLength(50);
    advance(0.5);
    player()->changeLength(20);
    // The earlier tween is not cancelled. It ends at 50 % after another half second, but the later
    // one started from 50 * 0.75 = 37.5 and runs on to 57.5, so its last write decides both scale
    // and camera.
    EXPECT_EQ(rt.tweens().runningCount(), 2);
    advance(1);
    EXPECT_NEAR(braidScale(), 1 + (50 * 0.75f + 20) / 100, 1e-4);
    expectNear(offset(), along(10 * (braidScale() - 1)));
}

}  // namespace
}  // namespace velmora::test
