/*
 * Follows a ParticleSystem's playback clock: when it starts, how long it runs and what stops it.
 * No particles are looked at, just the playing flag, the time and the number of plays. Activation
 * and play() start the clock, the fixture's steps of 1/60 second advance it, and reaching the
 * duration ends it or, when looping, wraps it.
 */
#include "support/Fixture.h"

#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"

using namespace velmora;
using namespace velmora::test;

using ParticleSystemTest = RuntimeTest;

TEST_F(ParticleSystemTest, PlaysOnCreationForItsDurationThenStops) {
    auto p = object("Burst").addComponent<ParticleSystem>();
    p->duration = 1;
    EXPECT_TRUE(p->isPlaying());
    step(59);
    EXPECT_TRUE(p->isPlaying());
    // One step short of the full second, so the clock is still running at 59/60.
    EXPECT_NEAR(p->time(), 59 * STEP, 1e-4);
    step();
    EXPECT_FALSE(p->isPlaying()) << "stops on the frame its duration is reached";
    EXPECT_EQ(p->time(), 0);
    EXPECT_EQ(p->playCount(), 1);
}

TEST_F(ParticleSystemTest, PlaysWhenItsInactiveObjectIsActivated) {
    auto& gate = object("Gate");
    auto& child = object("Particle", &gate.transform());
    child.setActive(false);
    auto p = child.addComponent<ParticleSystem>();
    step(10);
    EXPECT_FALSE(p->isPlaying());
    child.transform().setParent(nullptr, true);
    child.setActive(true);
    // No step lies between activation and this check: playback starts within the call itself.
    EXPECT_TRUE(p->isPlaying());
    child.setActive(false);
    EXPECT_FALSE(p->isPlaying()) << "deactivation stops it";
    child.setActive(true);
    // Adding the component to the inactive object did not count as a play, so two activations give
    // exactly two.
    EXPECT_EQ(p->playCount(), 2) << "each activation plays again";
}

TEST_F(ParticleSystemTest, TemplateCopiesPlayWhenCreated) {
    registerRenderTypes(rt.registry());
    auto& tmpl = object("Template");
    tmpl.setActive(false);
    tmpl.addComponent<ParticleSystem>();
    GameObject& copy = rt.instantiate(tmpl);
    copy.setActive(true);
    EXPECT_TRUE(copy.getComponent<ParticleSystem>()->isPlaying());
    EXPECT_FALSE(tmpl.getComponent<ParticleSystem>()->isPlaying());
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeItWaitsToBeAsked) {
    auto& o = object("Burst");
    o.setActive(false);
    auto p = o.addComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->duration = 0.5f;
    // The request is dropped, not saved up: activating the object afterwards does not start it.
    p->play();
    EXPECT_FALSE(p->isPlaying()) << "an inactive system has nothing to show";
    o.setActive(true);
    EXPECT_FALSE(p->isPlaying());
    p->play();
    step(20);
    p->play();   // restarts from the beginning
    // Half a second is 30 steps. Without the restart the system would have stopped 10 steps into
    // this run; with it, 29 steps still play and the next one ends it.
    step(29);
    EXPECT_TRUE(p->isPlaying());
    step();
    EXPECT_FALSE(p->isPlaying());
    p->play();
    p->stop();
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticleSystemTest, LoopingWrapsAround) {
    auto p = object("Smoke").addComponent<ParticleSystem>();
    p->loop = true;
    p->duration = 0.5f;
    step(30);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 0, 1e-4);
    step(45);
    EXPECT_TRUE(p->isPlaying());
    // 45 steps are 0.75 seconds: one whole loop of 0.5 and 0.25 into the next.
    EXPECT_NEAR(p->time(), 0.25f, 1e-3);
}

TEST_F(ParticleSystemTest, RunsOnScaledTime) {
    auto p = object("Burst").addComponent<ParticleSystem>();
    p->duration = 1;
    rt.time().timeScale = 0.5f;
    // At half speed 60 steps add 0.5 seconds, so the one-second duration takes 120 steps.
    step(60);
    EXPECT_TRUE(p->isPlaying());
    step(60);
    EXPECT_FALSE(p->isPlaying());
}
