// The body's contacts with tubes and the finish objects, and the run's end, behind the real boot
// scene so that the game manager hears the result.

#include "finish/FinishHand.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "player/PlayerFixture.h"
#include "track/Tube.h"

namespace velmora::test {
namespace {

// The character runs at 10 units a second from z = 0.
const Json RUNNER = {{"player", {{"components", {{"PlayerMovement", {{"fields", {{"_movementSpeed", 10}}}}}}}}}};

// Components must be a JSON array; the trigger box goes in front of whatever the caller passes.
// The object sits at height 1, and z is the distance along the run.
Json trigger(const std::string& id, float z, Json components, Vector3 size = {4, 3, 0.5f}) {
    Json box = {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {size.x, size.y, size.z}}}}};
    components.insert(components.begin(), box);
    return {{"id", id}, {"name", id}, {"position", {0, 1, z}}, {"components", components}};
}

// A straight tube from z to z + 6 that rides at 6 units a second, optionally a stopper too.
Json tube(float z, bool alsoStopper = false) {
    // The points are relative to an object at height 1, so -1 puts the path at height 0. Six units
    // at speed 6 make the ride last about a second.
    Json c = {{{"type", "PathCreator"}, {"fields", {{"points", {{0, -1, 0}, {0, -1, 2}, {0, -1, 4}, {0, -1, 6}}}}}},
              {{"type", "Tube"}, {"fields", {{"_tubePath", "Tube"}, {"_speed", 6}}}}};
    // Added after the Tube, so the object carries both kinds and the contact has to choose between
    // them.
    if (alsoStopper) c.push_back({{"type", "FinishStopper"}});
    return trigger("Tube", z, c);
}

Json hand(int i, float z) {
    // Ids count from 1, and the same id serves as the text reference, so each hand shows its
    // number on its own TextMesh.
    std::string id = "Hand " + std::to_string(i + 1);
    return trigger(id, z, {{{"type", "TextMesh"}}, {{"type", "FinishHand"}, {"fields", {{"_text", id}}}}},
                   {4, 3, 0.2f});
}

class ContactsTest : public PlayerRunTest {
protected:
    // The extra objects come as a JSON array. The character is already running when this returns,
    // so a test has to set up anything else before it steps frames.
    Game& start(const Json& extra) {
        Game& g = launchCharacter(RUNNER, extra);
        player()->startPlay();
        return g;
    }
    // Frames until `text` is logged (at most `limit`); -1 if it never is.
    int framesUntil(const std::string& text, int limit = 600) {
        // The log is looked at after each step and counts from the launch. A text that was already
        // there therefore gives 1, and the number only means a delay if the text is new.
        for (int f = 1; f <= limit; ++f) {
            game().step();
            if (logCount(text) > 0) return f;
        }
        return -1;
    }
    float z() { return player()->transform().position().z; }
    Ref<CameraBrain> brain() { return Camera::main(*game().rt)->getComponent<CameraBrain>(); }
};

TEST_F(ContactsTest, EveryContactIsLoggedAndUnknownOnesChangeNothing) {
    start(Json::array({trigger("Fence", 3, Json::array())}));
    ASSERT_GT(framesUntil("Player enter trigger: Fence"), 0);
    EXPECT_TRUE(movement()->canMove());
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 10);
}

TEST_F(ContactsTest, TubeThatIsAlsoAStopperIsOnlyATube) {
    start(Json::array({tube(3, true)}));
    ASSERT_GT(framesUntil("Player enter trigger: Tube"), 0);
    Ref<Tube> ride = game().find("Tube")->getComponent<Tube>();
    // The one listener shows that the ride has begun.
    EXPECT_EQ(ride->onTubeMoveComplete.count(), 1);
    EXPECT_FALSE(movement()->canMove());
    // These 150 frames are 2.5 s, longer than the 2 s a stopper waits before it reports the win,
    // so a stopper handled by mistake would show here.
    game().step(150);
    EXPECT_EQ(logCount("win"), 0);
}

TEST_F(ContactsTest, TubeRideHandsBackToRunningAtTheOldSpeedWithTheTubeBlend) {
    start(Json::array({tube(3)}));
    ASSERT_GT(framesUntil("Player enter trigger: Tube"), 0);
    Ref<Tube> ride = game().find("Tube")->getComponent<Tube>();
    EXPECT_EQ(cameras()->secondCamera()->priority(), 2);
    // Six frames, a tenth of a second, are enough for the inner body to come down from height 1 to
    // 0; the same time brings it back up after the ride.
    game().step(6);
    EXPECT_NEAR(movement()->insidePlayer()->localPosition().y, 0, 1e-5);
    EXPECT_FALSE(movement()->canMove());

    int frames = 0;
    // The end of the ride is seen by the listener being removed again. The limit of 300 frames
    // keeps a ride that never ends from hanging the test.
    while (ride->onTubeMoveComplete.count() > 0 && frames < 300) {
        game().step();
        ++frames;
    }
    ASSERT_LT(frames, 300) << "the ride never completed";
    EXPECT_TRUE(movement()->canMove());
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 10);
    EXPECT_EQ(cameras()->firstCamera()->priority(), 2);
    EXPECT_FLOAT_EQ(brain()->defaultBlendTime(), 0.5f);
    EXPECT_EQ(cameras()->firstCamera()->follow().get(), &player()->transform());
    game().step(6);
    EXPECT_NEAR(movement()->insidePlayer()->localPosition().y, 1, 1e-5);
    float from = z();
    // Measures the real movement as well as the reported speed: one second at 10 units a second.
    game().step(60);
    EXPECT_NEAR(z() - from, 10, 1e-3);
}

TEST_F(ContactsTest, HandsShareTheScoreOneNumberEachAndTheFirstDoublesTheSpeedOnce) {
    Json row = Json::array();
    // Eleven hands, 1.5 apart from z = 3 to z = 18, for a score split into ten numbers, so the
    // last one must find nothing left.
    for (int i = 0; i < 11; ++i) row.push_back(hand(i, 3 + 1.5f * static_cast<float>(i)));
    start(row);
    ASSERT_GT(framesUntil("Player enter trigger: Hand 1"), 0);
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 20);
    EXPECT_EQ(cameras()->preFinishCamera()->priority(), 2);
    const int score = player()->score();
    const std::vector<int> numbers = player()->numbers();
    EXPECT_GE(score, 8);   // a braid neither painted nor straight draws its score
    EXPECT_LT(score, 20);
    // The split is a static function of the score alone, so calling it again has to give the same
    // ten numbers.
    EXPECT_EQ(numbers, PlayerController::getNumbers(score, 10));

    ASSERT_GT(framesUntil("Player enter trigger: Hand 11"), 0);
    game().step();
    // Ten more hands have been touched since the first, and the speed is still 10 * 2.
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 20);
    EXPECT_EQ(player()->score(), score);
    EXPECT_EQ(player()->finishCounter(), 10);
    for (int i = 0; i < 10; ++i) {
        std::string id = "Hand " + std::to_string(i + 1);
        EXPECT_EQ(game().find(id)->getComponent<TextMesh>()->text, std::to_string(numbers[static_cast<size_t>(i)]))
            << id;
    }
    EXPECT_EQ(game().find("Hand 11")->getComponent<TextMesh>()->text, "");
}

TEST_F(ContactsTest, HandTouchedAgainTakesTheNextNumber) {
    start(Json::array({hand(0, 3)}));
    ASSERT_GT(framesUntil("Player enter trigger: Hand 1"), 0);
    GameObject* h = game().find("Hand 1");
    // The hand must be gone for one frame so that the contact ends; only then does bringing it
    // back count as a new one. The counter goes by contacts, not by different hands, while the
    // speed is not doubled again.
    h->transform().setPosition({1000, 0, 0});
    game().step();
    h->transform().setPosition(player()->transform().position() + Vector3{0, 1, 0});
    game().step();
    EXPECT_EQ(player()->finishCounter(), 2);
    EXPECT_EQ(h->getComponent<TextMesh>()->text, std::to_string(player()->numbers()[1]));
    EXPECT_FLOAT_EQ(movement()->getSpeed(), 20);
}

TEST_F(ContactsTest, StopperWinsExactlyTwoScaledSecondsLaterWithoutMovingMeanwhile) {
    // The two seconds are scaled time: at 0.5 a frame brings half as much, so the same wait takes
    // 240 frames instead of 120.
    for (auto [timeScale, frames] : {std::pair{1.0f, 120}, {0.5f, 240}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << timeScale);
        start(Json::array({trigger("Stopper", 3, {{{"type", "FinishStopper"}}})}));
        game().rt->time().timeScale = timeScale;
        ASSERT_GT(framesUntil("Player enter trigger: Stopper"), 0);
        const Vector3 stopped = player()->transform().position();
        EXPECT_FLOAT_EQ(movement()->bone()->gravityDir.z, -3);
        // Counting starts right after the frame of the contact, so the result is the exact delay.
        EXPECT_EQ(framesUntil("win"), frames);
        EXPECT_EQ(player()->transform().position(), stopped);
    }
}

TEST_F(ContactsTest, FinishStarterStopsAndTurnsTheCharacterAround) {
    start(Json::array({trigger("Starter", 3, {{{"type", "FinishStarter"}}})}));
    ASSERT_GT(framesUntil("Player enter trigger: Starter"), 0);
    EXPECT_FALSE(movement()->canMove());
    EXPECT_EQ(cameras()->secondCamera()->priority(), 2);
    // The turn takes a second and a half: a second in, it is still well short of facing back.
    const Quaternion back = Quaternion::euler(0, 180, 0);
    game().step(60);
    EXPECT_GT(Quaternion::angle(player()->transform().rotation(), back), 10);
    // Together with the 60 frames before, this makes 90, the full second and a half of the turn.
    game().step(30);
    EXPECT_LT(Quaternion::angle(player()->transform().rotation(), back), 0.05f);
}

TEST_F(ContactsTest, LoseReachesTheManagerAtOnce) {
    start(Json::array());
    game().step(10);
    player()->lose();
    // No frame runs between the call and the check: losing has no delay, unlike the stopper's win.
    EXPECT_EQ(logCount("lose"), 1);
    EXPECT_FALSE(movement()->canMove());
}

TEST_F(ContactsTest, FinishModeMakesTheFinishCameraLiveAndTheCharacterRise) {
    start(Json::array());
    player()->setOnFinish();
    EXPECT_EQ(cameras()->finishCamera()->priority(), 2);
    EXPECT_FALSE(movement()->rotatingMode());
    float y = player()->transform().position().y;
    game().step(60);
    EXPECT_GT(player()->transform().position().y, y + 1);
}

}  // namespace
}  // namespace velmora::test
