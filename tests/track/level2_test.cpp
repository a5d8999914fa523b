// Level 2 as a player meets it: launched through the boot scene, started with a tap, the
// character runs into the tube, rides it end to end and runs on at the speed it had.
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "player/PlayerController.h"
#include "player/PlayerMovement.h"
#include "run/RunFixture.h"
#include "track/DirtPart.h"
#include "track/Tube.h"

namespace velmora::test {
namespace {

class LevelTwoTest : public RunTest {
protected:
    void SetUp() override {
        prepare = [](Runtime& rt) {
            rt.store().setString("BriskenSaves", R"({"levelIndex":1,"isTutorialNeeded":false,"coins":0})");
        };
    }
    // Steps until `done` holds, at most `limit` frames; the frames taken, or -1.
    template <class F>
    int until(Game& g, F done, int limit) {
        for (int f = 1; f <= limit; ++f) {
            g.step();
            if (done()) return f;
        }
        return -1;
    }
};

TEST_F(LevelTwoTest, TheCharacterRidesTheTubeEndToEndAndRunsOnAtItsOldSpeed) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 2");
    g.tapPlay();
    Ref<PlayerController> player = g.rt->findObjectOfType<PlayerController>();
    ASSERT_TRUE(player);
    Ref<PlayerMovement> movement = player->playerMovement();
    Ref<Tube> tube = g.find("Tube")->getComponent<Tube>();
    const float speed = movement->getSpeed();
    ASSERT_GT(until(g, [&] { return !tube->onTubeMoveComplete.empty(); }, 1200), 0) << "the body reaches the tube";
    EXPECT_FALSE(movement->canMove()) << "carried, not running";
    const VertexPath& path = tube->tubePath()->path();
    ASSERT_GT(until(g, [&] { return tube->onTubeMoveComplete.empty(); }, 600), 0) << "the ride completes";
    const Vector3 end = path.getPointAtDistance(path.length());
    EXPECT_NEAR(Vector3::distance(player->transform().position(), end), 0, 0.05f) << "put down at the far end";
    EXPECT_TRUE(movement->canMove());
    EXPECT_FLOAT_EQ(movement->getSpeed(), speed);
    const float z = player->transform().position().z;
    g.step(60);
    EXPECT_NEAR(player->transform().position().z, z + speed, 0.2f) << "a second of running at the old speed";
    EXPECT_FALSE(g.find("Tube")->getComponent<Collider>()->enabled());
}

TEST_F(LevelTwoTest, TheDirtTapSoilsTheBraidAndTheWaterfallWashesIt) {
    Game& g = launch();
    g.tapPlay();
    Ref<PlayerController> player = g.rt->findObjectOfType<PlayerController>();
    const float tapZ = g.find("Dirt Tap")->transform().position().z;
    const float fallZ = g.find("Waterfall")->transform().position().z;
    auto patches = player->gameObject().getComponentsInChildren<DirtPart>();
    ASSERT_EQ(patches.size(), 3u);
    auto shown = [&] {
        int n = 0;
        for (auto& p : patches) n += p->isShown() && p->getComponent<MeshRenderer>()->enabled();
        return n;
    };
    EXPECT_EQ(shown(), 0);
    // Past the tap by more than the braid's length, short of the waterfall.
    ASSERT_GT(until(g, [&] { return player->transform().position().z > tapZ + 5; }, 1200), 0);
    EXPECT_EQ(shown(), 3);
    ASSERT_GT(until(g, [&] { return player->transform().position().z > fallZ + 5; }, 600), 0);
    EXPECT_EQ(shown(), 0);
}

TEST_F(LevelTwoTest, TheLevelLoadsWithoutWarnings) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 2");
    EXPECT_EQ(g.rt->log().count(LogLevel::Warning, ""), 0);
    EXPECT_EQ(g.rt->log().count(LogLevel::Error, ""), 0);
}

}  // namespace
}  // namespace velmora::test
