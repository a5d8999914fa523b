/*
 * Puts a rider on a tube's path and checks where it is after a known number of frames, which way
 * it faces and when completion is reported. The first step of a ride runs inside
 * moveObjectAlongTubePath() and the others come one a frame, so the expected distances count one
 * step more than the frames. load() subscribes to the completion event before a ride can begin.
 */
#include <string>

#include "track/TrackFixture.h"
#include "track/Tube.h"

namespace velmora::test {
namespace {

// A tube at z = 10 whose path runs 9 units straight along +Z (or bends to +X), with two colliders.
std::string tubeScene(float speed, bool bend = false) {
    // Points are relative to the tube at z = 10, so the straight path runs from world z 10 to 19.
    const char* points = bend ? "[0, 0, 0], [0, 0, 4], [0, 0, 6], [3, 0, 6]"
                              : "[0, 0, 0], [0, 0, 3], [0, 0, 6], [0, 0, 9]";
    return R"({"objects": [
        {"id": "tube", "name": "Tube", "position": [0, 0, 10], "components": [
            {"type": "Tube", "fields": {"_tubePath": "path", "_speed": )" +
           std::to_string(speed) + R"(}},
            {"type": "BoxCollider", "fields": {"isTrigger": true}},
            {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0, 9]}}]},
        {"id": "path", "name": "Tube Path", "parent": "tube",
         "components": [{"type": "PathCreator", "fields": {"points": [)" +
           points + "]}}]}]}";
}

class TubeRideTest : public TrackTest {
protected:
    void load(float speed, bool bend = false) {
        // A failed assertion here returns from load() only; the calling test goes on.
        ASSERT_TRUE(loadSceneJson("Tube", tubeScene(speed, bend))) << loadError();
        tube = named("Tube").getComponent<Tube>();
        tube->onTubeMoveComplete.add([this](Tube* t) {
            ++completions;
            completedBy = t;
        });
    }
    Ref<Tube> tube;
    int completions = 0;
    Tube* completedBy = nullptr;
};

TEST_F(TubeRideTest, TheRideStartsAtTheNearestPathPointAndStepsInTheSameFrame) {
    load(6);
    // 4.5 along the path and 1 to its side: the ride keeps the first and drops the second. At
    // speed 6 a step is 0.1, so the call itself brings the distance to 4.6.
    GameObject& rider = thing("Rider", {1, 0, 14.5f});
    tube->moveObjectAlongTubePath(rider.transform());
    EXPECT_NEAR(tube->currentDistance(), 4.5f + 6 * STEP, 1e-4) << "no frame has passed yet";
    EXPECT_NEAR(rider.transform().position().z, 14.5f + 6 * STEP, 1e-4);
    EXPECT_NEAR(rider.transform().position().x, 0, 1e-4);
    step(30);
    // 30 frames and the step made by the call are 31 steps, or 3.1 units.
    EXPECT_NEAR(rider.transform().position().z, 14.5f + 6 * 31 * STEP, 1e-3);
}

TEST_F(TubeRideTest, ClampsShortOfTheEndAndCompletesOneFrameLater) {
    load(6);
    GameObject& rider = thing("Rider", {0, 0, 18.95f});   // within one frame's 0.1 of the end
    tube->moveObjectAlongTubePath(rider.transform());
    // 8.95 + 0.1 would pass the end at 9, so the distance is held just below it.
    EXPECT_FLOAT_EQ(tube->currentDistance(), 9 - Tube::VERY_SMALL_NUMBER);
    EXPECT_NEAR(rider.transform().position().z, 19 - Tube::VERY_SMALL_NUMBER, 1e-4);
    EXPECT_EQ(completions, 0) << "a subscriber added right after the call cannot miss it";
    step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedBy, tube.get());
    step(30);
    EXPECT_EQ(completions, 1) << "once per ride";
}

TEST_F(TubeRideTest, ARideEndToEndTakesLengthOverSpeed) {
    load(9);
    GameObject& rider = thing("Rider", {0, 0, 10});
    tube->moveObjectAlongTubePath(rider.transform());
    step(59);   // 60 steps of 0.15 reach 9 on the 60th, which ran at the call
    // The rider has reached the end by now, but completion is reported in the frame after.
    EXPECT_EQ(completions, 0);
    step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(rider.transform().position().z, 19, 1e-3);
}

TEST_F(TubeRideTest, OnlyTheFirstColliderGoesOffAndStaysOff) {
    load(60);
    // The list is taken to follow the scene's order: first the collider at the entrance, then the
    // one 9 further on.
    auto colliders = named("Tube").getComponents<Collider>();
    tube->moveObjectAlongTubePath(thing("Rider", {0, 0, 10}).transform());
    EXPECT_FALSE(colliders[0]->enabled());
    EXPECT_TRUE(colliders[1]->enabled());
    // At 60 a second a step is one unit, so 20 frames are more than the 9 units need.
    step(20);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(colliders[0]->enabled()) << "a spent tube cannot be entered again";
}

TEST_F(TubeRideTest, TheRiderFollowsThePathsPitchAndYawWithoutRoll) {
    load(3, true);
    GameObject& rider = thing("Rider", {0, 0, 10});
    rider.transform().setEulerAngles({0, 0, 45});
    tube->moveObjectAlongTubePath(rider.transform());
    EXPECT_NEAR(rider.transform().eulerAngles().z, 0, 1e-3) << "the roll is dropped";
    EXPECT_NEAR(rider.transform().eulerAngles().y, 0, 1) << "heading along +Z at the start";
    // 240 steps of 0.05 cover 12 units, more than the 9 of straight lines drawn through the four
    // points, so the ride is surely over.
    step(240);
    ASSERT_EQ(completions, 1);
    EXPECT_NEAR(rider.transform().position().x, 3, 1e-2);
    EXPECT_NEAR(rider.transform().eulerAngles().y, 90, 1) << "heading along +X at the end";
    EXPECT_NEAR(rider.transform().eulerAngles().z, 0, 1e-3);
}

TEST_F(TubeRideTest, ADisabledTubeEndsTheRideWithoutCompleting) {
    load(3);
    tube->moveObjectAlongTubePath(thing("Rider", {0, 0, 10}).transform());
    step(10);
    named("Tube").setActive(false);
    // The whole path takes 180 frames at this speed, so a ride still going would have completed.
    step(300);
    EXPECT_EQ(completions, 0);
}

// Takes load() and the completion counter from the ride fixture and adds the speed as a parameter.
class TubeSpeedTest : public TubeRideTest, public ::testing::WithParamInterface<float> {};

TEST_P(TubeSpeedTest, ASpeedThatIsNotPositiveWarnsOnLoadAndNeverCompletes) {
    load(GetParam());
    EXPECT_EQ(warnings("Tube \"Tube\""), 1) << "named, so the level checker can report it";
    tube->moveObjectAlongTubePath(thing("Rider", {0, 0, 12}).transform());
    // Ten seconds without an end: a speed of 0 stays put and -2 never gets nearer to it.
    step(600);
    EXPECT_EQ(completions, 0) << "the rider stays on it, as the run's rules say";
}

INSTANTIATE_TEST_SUITE_P(Speeds, TubeSpeedTest, ::testing::Values(0.0f, -2.0f));

TEST_F(TubeRideTest, APositiveSpeedLoadsQuietly) {
    load(6);
    EXPECT_EQ(warnings("Tube"), 0);
}

}  // namespace
}  // namespace velmora::test
