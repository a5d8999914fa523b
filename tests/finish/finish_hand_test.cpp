/*
 * Checks what a finish hand does between its init call and the end of its pop-up, on a small
 * inline level with one hand per side. The level builder wires both hands to the same two burst
 * templates, and the test launches it afresh for each side and initialises only that side's hand.
 * It then steps frame by frame up to the pop-up's end and reads the result from the scene, the
 * haptics service, the animator and the runtime log.
 */
#include <gtest/gtest.h>

#include "finish/FinishFixture.h"
#include "finish/FinishHand.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Haptics.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// One hand per side, each with its container, number, animator and burst place; the two burst
// templates are inactive.
SceneJson handLevel() {
    SceneJson s;
    s.camera();
    s.object("burstL", "BurstLeft", "", {}, false).component("ParticleSystem", {{"color", "#ff00ff"}});
    s.object("burstR", "BurstRight", "", {}, false).component("ParticleSystem", {{"color", "#00ffff"}});
    for (const char* side : {"Left", "Right"}) {
        const std::string id = std::string("hand") + side;
        // Component fields refer to objects by id ("handLeft-container"), while the test finds
        // them by name ("handLeftContainer"), so both spellings must stay in step. The ids may
        // point at objects added further down.
        s.object(id, id, "", {side[0] == 'L' ? -1.5f : 1.5f, 0, 40})
            .component("BoxCollider", {{"isTrigger", true}})
            .component("FinishHand", {{"_container", id + "-container"},
                                      {"_text", id + "-text"},
                                      {"_isLeft", side[0] == 'L'},
                                      {"_animator", id + "-container"},
                                      {"_particlePlace", id + "-place"},
                                      {"_particle1", "burstL"},
                                      {"_particle2", "burstR"}});
        s.object(id + "-container", id + "Container", id).component("Animator", {{"states", {"Idle", "Hit"}}});
        s.object(id + "-text", id + "Text", id, {0, 2, 0}).component("TextMesh");
        // The place hangs on the hand, not on the container, so the container's zero or mirrored
        // scale doesn't move it: for the left hand it is at (-1.5, 1, 40.5).
        s.object(id + "-place", id + "Place", id, {0, 1, 0.5f});
    }
    return s;
}

// Matches the whole text of an entry and counts over the entire log, so the test's expected 1
// needs a log that starts without praises at each launch.
int finishPraises(Runtime& rt) {
    int n = 0;
    for (const LogEntry& e : rt.log().entries())
        if (e.text == "PERFECT" || e.text == "COOL") ++n;
    return n;
}

}  // namespace

// Hidden until init; then a 0.3 s pop-up (mirrored on the left) and, when it ends, the side's
// burst at the burst place, one light pulse, one finish praise and "Hit".
TEST_F(FinishShopTest, HandsPopUpWithTheirNumberAndReactWhenThePopUpEnds) {
    struct Case {
        const char* hand;
        Vector3 shownScale;
        const char* burstTemplate;
    };
    for (const Case& c : {Case{"handLeft", {-1, 1, 1}, "BurstLeft"}, Case{"handRight", {1, 1, 1}, "BurstRight"}}) {
        SCOPED_TRACE(c.hand);
        Game& g = launchLevel(handLevel());
        GameObject& hand = *g.find(c.hand);
        Transform& container = g.find(std::string(c.hand) + "Container")->transform();
        auto animator = container.gameObject().getComponent<Animator>();
        auto& haptics = g.rt->service<HapticsService>();
        EXPECT_EQ(container.localScale(), Vector3::zero()) << "hidden before init";
        // Pulses are compared with this baseline, so any counted before init don't matter.
        const int pulsesBefore = haptics.count(HapticKind::Light);

        hand.getComponent<FinishHand>()->init(7);
        EXPECT_EQ(g.find(std::string(c.hand) + "Text")->getComponent<TextMesh>()->text, "7");
        // At 60 frames a second 0.3 s is 18 frames: 17 frames are about 0.283 s, and the single
        // step below completes the pop-up.
        g.step(17);
        EXPECT_EQ(haptics.count(HapticKind::Light), pulsesBefore) << "nothing before the pop-up ends";
        // The templates are separate root objects, so only a burst created under the hand is
        // counted here.
        EXPECT_EQ(hand.getComponentsInChildren<ParticleSystem>().size(), 0u);
        g.step();
        EXPECT_EQ(container.localScale(), c.shownScale);
        auto bursts = hand.getComponentsInChildren<ParticleSystem>();
        ASSERT_EQ(bursts.size(), 1u) << "one burst, a child of the hand";
        EXPECT_EQ(bursts[0]->gameObject().name(), c.burstTemplate);
        EXPECT_TRUE(bursts[0]->isPlaying());
        const Vector3 at = bursts[0]->transform().position();
        const Vector3 place = g.find(std::string(c.hand) + "Place")->transform().position();
        EXPECT_NEAR((at - place).length(), 0, 1e-4) << "created at the burst place";
        EXPECT_EQ(haptics.count(HapticKind::Light), pulsesBefore + 1);
        EXPECT_EQ(finishPraises(*g.rt), 1);
        EXPECT_EQ(animator->playedStates(), (std::vector<std::string>{"Hit"}));
        // Another second of frames would reveal a pulse that repeats after the pop-up.
        g.step(60);
        EXPECT_EQ(haptics.count(HapticKind::Light), pulsesBefore + 1) << "once per hand";
    }
}
