/*
 * Pickups are built from prefab text, placed in a launched game and collected by direct call, by a
 * trigger callback or by a physics step. The tests compare coins, haptics, log lines and loose
 * particle systems with what they were before. SetUp() stores a hook that registers the prefabs,
 * so place() works only once launch() has run. The spin tests need no run: they load a one-pickup
 * or two-object scene and measure its rotation after a fixed number of frames.
 */
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Haptics.h"
#include "run/RunFixture.h"
#include "track/Money.h"
#include "track/TrackFixture.h"

namespace velmora::test {
namespace {

// A pickup worth 5 with an inactive burst template; `marker` adds a separate burst position.
std::string pickup(bool marker, const std::string& burst = "Coin Burst") {
    // The marker child exists in both variants; only the field that refers to it changes, so a
    // burst at the marker proves the reference was used. It sits 2 above the pickup, at world
    // height 0.5 + 2 = 2.5.
    return R"({"objects": [
        {"id": "money", "name": "Pickup", "position": [1, 0.5, 12], "components": [
            {"type": "Money", "fields": {"_moneyNumber": 5, "_particle": "burst", "_particlePosition": )" +
           std::string(marker ? "\"marker\"" : "null") + R"(}},
            {"type": "SphereCollider", "fields": {"isTrigger": true}}]},
        {"id": "burst", "name": ")" +
           burst + R"(", "parent": "money", "active": false, "components": [{"type": "ParticleSystem"}]},
        {"id": "marker", "name": "Marker", "parent": "money", "position": [0, 2, 0]}]})";
}

// Collecting in a launched game, where the manager, the HUD and the praise pop-ups exist.
class MoneyRunTest : public RunTest {
protected:
    // Every copy arrives at the prefab's own spot, (1, 0.5, 12), unless the test moves it. The
    // stacking test relies on that.
    Money& place(Game& g, bool marker) {
        GameObject* o = g.rt->assets().instantiatePrefab(marker ? "Marked Pickup" : "Pickup");
        return *o->getComponent<Money>();
    }
    void SetUp() override {
        content = [](Assets& a) {
            // The names here are the ones place() asks for; the gem variant differs from the plain
            // one only in its burst's name.
            a.addPrefabText("Pickup", pickup(false));
            a.addPrefabText("Marked Pickup", pickup(true));
            a.addPrefabText("Gem Pickup", pickup(false, "Gem Burst"));
        };
    }
    // Counts burst copies only: the template is still a child of its pickup, while a copy has no
    // parent. The name is matched by prefix, so a suffix on the copy's name does no harm.
    int bursts(Game& g) {
        int n = 0;
        for (auto& p : g.rt->findObjectsOfType<ParticleSystem>())
            n += p->gameObject().name().starts_with("Coin Burst") && p->transform().parent() == nullptr;
        return n;
    }
};

TEST_F(MoneyRunTest, CollectingPraisesPulsesPaysBurstsAndSwitchesOff) {
    Game& g = launch();
    Money& money = place(g, false);
    // The balance is read as a baseline and only the difference is checked, so the test does not
    // depend on what the run starts with.
    const int coins = g.manager()->getCoins();
    auto& haptics = g.rt->service<HapticsService>();
    haptics.clearRecord();
    // Marks the end of the log so that lines written during launch are not counted as praise.
    const size_t logBefore = g.rt->log().entries().size();
    money.collectMoney();
    EXPECT_EQ(g.manager()->getCoins(), coins + 5);
    EXPECT_EQ(haptics.kinds(), std::vector<HapticKind>{HapticKind::Light});
    int praises = 0;
    for (size_t i = logBefore; i < g.rt->log().entries().size(); ++i) {
        const std::string& line = g.rt->log().entries()[i].text;
        // Either text counts, so the test holds whichever one is shown, but two praises for one
        // pickup would fail it.
        praises += line == "AMAZING" || line == "ONE_MORE";
    }
    EXPECT_EQ(praises, 1) << "one money praise";
    EXPECT_FALSE(money.gameObject().activeSelf());
    EXPECT_EQ(money.particlePosition().get(), &money.transform()) << "the pickup's own transform is stored";
    ASSERT_EQ(bursts(g), 1);
    for (auto& p : g.rt->findObjectsOfType<ParticleSystem>()) {
        // Leaves out the template under the pickup; the checks below are about the copy.
        if (p->transform().parent() != nullptr || !p->gameObject().name().starts_with("Coin Burst")) continue;
        EXPECT_EQ(p->transform().position(), (Vector3{1, 0.5f, 12}));
        EXPECT_EQ(p->transform().rotation(), Quaternion::identity());
        EXPECT_TRUE(p->isPlaying()) << "the copy plays when created";
    }
    g.step(60);
    EXPECT_EQ(g.manager()->getCoins(), coins + 5) << "an inactive pickup no longer reacts";
}

TEST_F(MoneyRunTest, TheBurstAppearsAtTheMarkerWhenThereIsOne) {
    Game& g = launch();
    Money& money = place(g, true);
    // The marker lies straight above the pickup, so a turn about Y leaves it at (1, 2.5, 12).
    money.transform().setEulerAngles({0, 45, 0});
    money.collectMoney();
    for (auto& p : g.rt->findObjectsOfType<ParticleSystem>()) {
        if (p->transform().parent() == nullptr && p->gameObject().name().starts_with("Coin Burst")) {
            EXPECT_EQ(p->transform().position(), (Vector3{1, 2.5f, 12}));
        }
    }
    // The loop above checks nothing when no copy matches, so this count is what proves that a
    // burst was made.
    EXPECT_EQ(bursts(g), 1);
}

// Pickups stacked on one spot and taken in one frame each pay and switch off, but their bursts
// would be drawn over one another: one is made per spot and frame.
TEST_F(MoneyRunTest, PickupsTakenOnOneSpotInOneFrameLeaveOneBurst) {
    Game& g = launch();
    const int coins = g.manager()->getCoins();
    std::vector<Money*> stack;
    for (int i = 0; i < 3; ++i) stack.push_back(&place(g, false));
    Money& aside = place(g, false);
    // Two units away in X makes this another spot, so its burst is not merged with the stack's.
    // Four pickups at 5 each pay the 20 expected below.
    aside.transform().setPosition({3, 0.5f, 12});
    for (Money* m : stack) m->collectMoney();
    aside.collectMoney();
    EXPECT_EQ(g.manager()->getCoins(), coins + 20);
    for (Money* m : stack) EXPECT_FALSE(m->gameObject().activeSelf());
    EXPECT_EQ(bursts(g), 2) << "one on the stack, one aside";
    // Moves on to a new frame, which frees the spot for another burst.
    g.step();
    place(g, false).collectMoney();
    EXPECT_EQ(bursts(g), 3) << "a pickup taken there in a later frame bursts again";
    g.step();
    place(g, false).collectMoney();
    // Same spot and same frame as the coin pickup just taken. bursts() ignores the gem copy
    // because of its name, so the coin count rises only from 3 to 4.
    g.rt->assets().instantiatePrefab("Gem Pickup")->getComponent<Money>()->collectMoney();
    EXPECT_EQ(bursts(g), 4);
    int gems = 0;
    for (auto& p : g.rt->findObjectsOfType<ParticleSystem>())
        gems += p->gameObject().name().starts_with("Gem Burst") && p->transform().parent() == nullptr;
    EXPECT_EQ(gems, 1) << "another kind of burst on the same spot in the same frame is made too";
    g.step();
    Money& bare = place(g, false);
    // Only the template goes; the pickup itself can still be collected. The whole one taken next
    // in the same frame must burst, so the failed attempt may not use up the spot.
    g.rt->destroy(bare.transform().find("Coin Burst")->gameObject());
    bare.collectMoney();
    place(g, false).collectMoney();
    EXPECT_EQ(bursts(g), 5) << "a pickup whose template is gone makes no burst, and the next one there does";
}

// A crowd of pickups on the spot where the body stands, all taken in its next step: each pays once,
// switches off and has its own trigger line, and one burst stands for them all.
TEST_F(MoneyRunTest, ACrowdTakenInOneStepPaysAndLogsEveryPickupOnce) {
    constexpr int CROWD = 3000;
    // Has to be set before launch(), so that the run starts on the in-memory store and the crowd's
    // payments go there.
    prepare = [](Runtime& rt) { rt.setStore(KeyValueStore::openMemory()); };
    Game& g = launch();
    Ref<PlayerController> body = g.rt->findObjectOfType<PlayerController>();
    ASSERT_TRUE(body);
    const Vector3 at = body->transform().position();
    const int coins = g.manager()->getCoins();
    std::vector<Ref<Money>> crowd;
    for (int i = 0; i < CROWD; ++i) {
        Money& m = place(g, false);
        // Placed on the body itself, so the single step below brings all the contacts at once.
        m.transform().setPosition(at);
        crowd.emplace_back(&m);
    }
    const size_t logBefore = g.rt->log().entries().size();
    g.step();
    // 3000 pickups at 5 each add 15000; a payment lost or made twice changes the sum.
    EXPECT_EQ(g.manager()->getCoins(), coins + 5 * CROWD);
    int off = 0;
    for (auto& m : crowd) off += !m->gameObject().activeSelf();
    EXPECT_EQ(off, CROWD);
    int lines = 0;
    // The whole line is compared, and it ends in the object name given in pickup().
    for (size_t i = logBefore; i < g.rt->log().entries().size(); ++i)
        lines += g.rt->log().entries()[i].text == "Player enter trigger: Pickup";
    EXPECT_EQ(lines, CROWD);
    EXPECT_EQ(bursts(g), 1);
}

TEST_F(MoneyRunTest, TheBodyCollectsButOtherCollidersDoNot) {
    Game& g = launch();
    Money& money = place(g, false);
    const int coins = g.manager()->getCoins();
    GameObject& hair = g.rt->createObject("Hair");
    hair.addComponent<SphereCollider>();
    // The callback is called directly, so the result depends on the collider's object and not on
    // physics. Hair has no PlayerController and must leave the pickup unspent, since the same one
    // pays for the body below.
    money.onTriggerEnter(*hair.getComponent<Collider>());
    EXPECT_EQ(g.manager()->getCoins(), coins);
    GameObject& body = g.rt->createObject("Body");
    body.addComponent<PlayerController>();
    money.onTriggerEnter(*body.addComponent<CapsuleCollider>());
    EXPECT_EQ(g.manager()->getCoins(), coins + 5);
}

// One time scale and the turn it should give: at 0.5, a speed of 60 degrees a second turns 30 in
// 60 frames.
struct SpinCase {
    float timeScale;
    float degrees;   // after one real second
};

class MoneySpinTest : public TrackTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(MoneySpinTest, SpinsAboutWorldUpOnScaledTime) {
    ASSERT_TRUE(loadSceneJson("Spin", R"({"objects": [{"id": "money", "rotation": [0, 10, 0],
        "components": [{"type": "Money", "fields": {"_rotationSpeed": 60}}]}]})"));
    // Set after loading, so the first frame still runs at full speed: 10 stored + 1 from that
    // frame + 30 at half scale gives 41.
    Time::setTimeScale(rt, GetParam().timeScale);
    step(60);
    // The loading frame already turned it 1 degree at full speed.
    EXPECT_NEAR(named("money").transform().eulerAngles().y, 11 + GetParam().degrees, 1e-2);
    EXPECT_NEAR(named("money").transform().eulerAngles().x, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Scales, MoneySpinTest, ::testing::Values(SpinCase{1, 60}, SpinCase{0.5f, 30}, SpinCase{0, 0}));

// A tilted pickup under a turned parent keeps its tilt and turns only about the world's up axis,
// frame after frame: a minute of play ends where the whole turn made at once puts it.
TEST_F(TrackTest, ATiltedPickupUnderATurnedParentSpinsOnlyAboutWorldUpForAMinute) {
    ASSERT_TRUE(loadSceneJson("Spin", R"({"objects": [
        {"id": "track", "rotation": [0, 0, 15]},
        {"id": "money", "parent": "track", "rotation": [30, 10, 20],
         "components": [{"type": "Money", "fields": {"_rotationSpeed": 120}}]}]})"));
    Transform& t = named("money").transform();
    // Read after loading, so the turn made by the loading frame is already part of the start.
    const Quaternion start = t.rotation();
    constexpr int FRAMES = 3600;
    step(FRAMES);
    // 120 degrees a second for 60 seconds is 7200 degrees, twenty whole turns, so the expected
    // rotation is the start again. The turn multiplies from the left, which makes it one about the
    // world's axis.
    const Quaternion expected = Quaternion::angleAxis(120.0f * FRAMES / 60.0f, Vector3::up()) * start;
    EXPECT_LT(Quaternion::angle(t.rotation(), expected), 0.05f);
    // Thousands of small multiplications can stretch or shrink a quaternion; a squared length of 1
    // shows it stayed a rotation.
    EXPECT_NEAR(Quaternion::dot(t.rotation(), t.rotation()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace velmora::test
