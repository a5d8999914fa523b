/*
 * Follows single tweens frame by frame through their timing, values and endings, whether they
 * complete, are killed, lose their target, are refused or throw. Most tests animate the fixture's
 * `value` through a getter and setter, step the runtime by 1/60 s frames, and check values,
 * counters and handles. A tween first advances in the frame after it was made, so expected frames
 * are the creation frame plus duration times 60. Tests with several parts call rt.reset() between
 * them, which drops the tweens still running.
 */
#include "support/Fixture.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Runs a function in its update, so tweens can be made inside a frame's update phase.
class UpdateHook : public Component {
public:
    // Set by a test before a step, and run by the next update.
    std::function<void()> once;
    std::vector<int> routineEnds;
    void update() override {
        // The member is emptied before the function is called, so it runs in one update only, and
        // a function that sets `once` again does not have its new value wiped afterwards.
        if (auto fn = std::exchange(once, {})) fn();
    }
    // Records the frame in which the wait ends, so a test can hold it against the completion frame
    // of a tween of equal length.
    Routine waitThenNote(float seconds) {
        co_await wait(seconds);
        routineEnds.push_back(Time::frameCount(gameObject().runtime()));
    }
};

// A component holding a float, animated through a setter that captures a raw pointer to it:
// touching it after it was freed shows up under the address sanitizer.
class Gauge : public Component {
public:
    float value = 0;
    // Counts setter calls, which shows whether the tween wrote exactly once per frame.
    int writes = 0;
};

class TweenTest : public RuntimeTest {
protected:
    float value = 0;
    std::vector<std::string> events;

    // Sets no ease, unlike the helper of the same name in the sequence tests. Tests that check
    // values on the way to the target choose Ease::Linear themselves.
    Tween floatTween(float to, float duration) {
        return tween::to(rt, [this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
    // Stamps the absolute frame count, so expected strings must add the frame in which the tween
    // was made.
    void note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount(rt))); }
    TweenManager& manager() { return rt.tweens(); }
};

}  // namespace

// ---- timing ----

TEST_F(TweenTest, CompletesInTheFrameItsTimeReachesTheDuration) {
    struct Case {
        const char* name;
        float timeScale;
        bool unscaled;
        int framesToComplete;   // -1: frozen
    };
    // Each tween lasts 0.5 s. At time scale 0.5 a scaled one gains 1/120 s per frame and needs 60
    // frames, while an unscaled one keeps to 30.
    const Case cases[] = {
        {"scaled, scale 1", 1.0f, false, 30},    {"scaled, scale 0.5", 0.5f, false, 60},
        {"unscaled, scale 0.5", 0.5f, true, 30}, {"scaled, scale 0", 0.0f, false, -1},
        {"unscaled, scale 0", 0.0f, true, 30},
    };
    for (const Case& c : cases) {
        // Without an onUpdate, a tween's advances after the first take the tick's plain path.
        for (bool reports : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (reports ? ", with onUpdate" : ", plain"));
            // The frozen case leaves a live tween whose callbacks refer to locals of that pass.
            // The reset drops it before the next pass can set time moving again.
            rt.reset();
            value = 0;
            Time::setTimeScale(rt, c.timeScale);
            step(3);
            const int made = Time::frameCount(rt);
            int completedAt = -1, updates = 0;
            Tween t = floatTween(1, 0.5f).setEase(Ease::Linear).setUnscaled(c.unscaled);
            t.onComplete([&] { completedAt = Time::frameCount(rt); });
            if (reports) t.onUpdate([&] { ++updates; });
            // The frozen case would give -1 here, but it leaves through `continue` before the
            // number is used.
            const int expectedUpdates = reports ? c.framesToComplete : 0;
            step(1);
            if (c.framesToComplete < 0) {
                step(200);
                EXPECT_EQ(value, 0);
                EXPECT_TRUE(t.active());
                EXPECT_EQ(completedAt, -1);
                continue;
            }
            EXPECT_NEAR(value, 1.0f / c.framesToComplete, 1e-4);   // moved in the frame after it was made
            // With the single step above this makes n - 1 frames, one short of the end: for n =
            // 30, 1 + 28 = 29. The next step must be the one that completes.
            step(c.framesToComplete - 2);
            EXPECT_TRUE(t.active());
            EXPECT_LT(value, 1);
            step(1);
            EXPECT_EQ(completedAt, made + c.framesToComplete);
            EXPECT_EQ(value, 1);   // the final value exactly
            EXPECT_EQ(updates, expectedUpdates);
            EXPECT_FALSE(t.active());
            // A few extra frames show that a finished tween reports no further updates.
            step(5);
            EXPECT_EQ(updates, expectedUpdates);
        }
    }
    Time::setTimeScale(rt, 1);
}

TEST_F(TweenTest, MadeDuringUpdateFirstAdvancesNextFrameAndEndsWithAnEqualWait) {
    auto& o = object("Hook");
    auto hook = o.addComponent<UpdateHook>();
    step(2);
    int made = -1, completedAt = -1;
    float valueInMadeFrame = -1;
    // Runs inside the update phase of the next step, so the tween and the routine's wait begin in
    // the same frame. Both last 0.6 s, or 36 frames, and must end together.
    hook->once = [&] {
        made = Time::frameCount(rt);
        floatTween(1, 0.6f).onComplete([&] { completedAt = Time::frameCount(rt); });
        hook->startRoutine(hook->waitThenNote(0.6f));
    };
    step(1);
    // Read right after the frame that made the tween, before any later advance can change it.
    valueInMadeFrame = value;
    step(40);
    EXPECT_EQ(valueInMadeFrame, 0);   // the tween phase of its own frame leaves it alone
    EXPECT_EQ(completedAt, made + 36);
    ASSERT_EQ(hook->routineEnds.size(), 1u);
    EXPECT_EQ(completedAt, hook->routineEnds[0]);
}

TEST_F(TweenTest, ZeroDurationAndDelayTiming) {
    int zeroDone = -1, delayedDone = -1;
    const int made = Time::frameCount(rt);
    // Even with no duration the tween does not act at creation: it writes its target and completes
    // in its first advance.
    floatTween(5, 0).onComplete([&] { zeroDone = Time::frameCount(rt); });
    float other = 0;
    // The delay takes 15 frames and the motion 30, so it completes at frame 45, which is the sum
    // of the steps below: 1 + 13 + 31.
    Tween delayed = tween::to(rt, [&] { return other; }, [&](float v) { other = v; }, 1, 0.5f).setDelay(0.25f);
    delayed.onComplete([&] { delayedDone = Time::frameCount(rt); });
    step(1);
    EXPECT_EQ(zeroDone, made + 1);
    EXPECT_EQ(value, 5);
    step(13);
    EXPECT_EQ(other, 0);   // still waiting out its delay
    // Time spent in the delay does not count as elapsed.
    EXPECT_EQ(delayed.elapsed(), 0);
    step(31);
    EXPECT_EQ(delayedDone, made + 45);
    EXPECT_EQ(other, 1);
}

// ---- values ----

TEST_F(TweenTest, StartValueIsTakenAtTheFirstAdvanceNotAtCreation) {
    value = 0;
    floatTween(10, 1).setEase(Ease::Linear);
    value = 4;   // changed after the tween was made, before it started
    step(1);
    // One frame covers 1/60 of the way from 4 to 10. A start value taken at creation would give
    // 10/60 instead.
    EXPECT_NEAR(value, 4 + 6.0f / 60, 1e-4);

    float delayed = 0;
    tween::to(rt, [&] { return delayed; }, [&](float v) { delayed = v; }, 10, 1).setEase(Ease::Linear).setDelay(0.5f);
    step(10);
    delayed = 8;   // during the delay: this is where it starts from
    // Frame 30 is the end of the delay, so the value is still the 8 set from outside. Thirty
    // frames later half of the second has passed: 8 + (10 - 8) * 0.5 = 9.
    step(20);
    EXPECT_NEAR(delayed, 8, 1e-3);
    step(30);
    EXPECT_NEAR(delayed, 9, 1e-3);
}

TEST_F(TweenTest, TransformTweensReachTheirTargetsThroughTheHalfwayPoint) {
    // One row per tween function: `make` builds a 1 s tween on the child, and the two checks run
    // at frames 30 and 60.
    struct Case {
        const char* name;
        std::function<Tween(Ref<Transform>)> make;
        std::function<void(Transform&)> atHalf;
        std::function<void(Transform&)> atEnd;
        // Empty by default, so most rows can leave it out. The loop tests it before calling,
        // because calling an empty std::function throws.
        std::function<void(Transform& parent, Transform& child)> setup = {};
    };
    auto near3 = [](Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
        EXPECT_NEAR(a.z, b.z, 1e-3);
    };
    // The child starts at local (1, 2, 3) under a parent at (10, 0, 0): world (11, 2, 3).
    const Case cases[] = {
        {"move", [](Ref<Transform> t) { return tween::move(t->gameObject().runtime(), t, {21, 2, 3}, 1); },
         [&](Transform& t) { near3(t.position(), {16, 2, 3}); },
         [&](Transform& t) { near3(t.position(), {21, 2, 3}); }},
        {"moveLocal", [](Ref<Transform> t) { return tween::moveLocal(t->gameObject().runtime(), t, {1, 2, 13}, 1); },
         [&](Transform& t) { near3(t.localPosition(), {1, 2, 8}); },
         [&](Transform& t) { near3(t.localPosition(), {1, 2, 13}); }},
        {"moveX", [](Ref<Transform> t) { return tween::moveX(t->gameObject().runtime(), t, 1, 1); },
         [&](Transform& t) { near3(t.position(), {6, 2, 3}); }, [&](Transform& t) { near3(t.position(), {1, 2, 3}); }},
        {"moveY", [](Ref<Transform> t) { return tween::moveY(t->gameObject().runtime(), t, 4, 1); },
         [&](Transform& t) { near3(t.position(), {11, 3, 3}); },
         [&](Transform& t) { near3(t.position(), {11, 4, 3}); }},
        {"moveZ", [](Ref<Transform> t) { return tween::moveZ(t->gameObject().runtime(), t, -1, 1); },
         [&](Transform& t) { near3(t.position(), {11, 2, 1}); },
         [&](Transform& t) { near3(t.position(), {11, 2, -1}); }},
        {"moveLocalX", [](Ref<Transform> t) { return tween::moveLocalX(t->gameObject().runtime(), t, 3, 1); },
         [&](Transform& t) { near3(t.localPosition(), {2, 2, 3}); },
         [&](Transform& t) { near3(t.localPosition(), {3, 2, 3}); }},
        {"moveLocalY", [](Ref<Transform> t) { return tween::moveLocalY(t->gameObject().runtime(), t, 0, 1); },
         [&](Transform& t) { near3(t.localPosition(), {1, 1, 3}); },
         [&](Transform& t) { near3(t.localPosition(), {1, 0, 3}); }},
        {"moveLocalZ", [](Ref<Transform> t) { return tween::moveLocalZ(t->gameObject().runtime(), t, 5, 1); },
         [&](Transform& t) { near3(t.localPosition(), {1, 2, 4}); },
         [&](Transform& t) { near3(t.localPosition(), {1, 2, 5}); }},
        {"scale vector",
         [](Ref<Transform> t) { return tween::scale(t->gameObject().runtime(), t, Vector3{3, 1, 0}, 1); },
         [&](Transform& t) { near3(t.localScale(), {2, 1, 0.5f}); },
         [&](Transform& t) { near3(t.localScale(), {3, 1, 0}); }},
        {"scale uniform", [](Ref<Transform> t) { return tween::scale(t->gameObject().runtime(), t, 0.0f, 1); },
         [&](Transform& t) { near3(t.localScale(), {0.5f, 0.5f, 0.5f}); },
         [&](Transform& t) { near3(t.localScale(), {0, 0, 0}); }},
        // 270 degrees is reached the short way, through 315, not through 135.
        {"rotateLocal",
         [](Ref<Transform> t) {
             return tween::rotateLocal(t->gameObject().runtime(), t, Quaternion::euler(0, 270, 0), 1);
         },
         [&](Transform& t) { EXPECT_NEAR(t.localEulerAngles().y, 315, 1e-2); },
         [&](Transform& t) {
             // Compares the rotations by the angle between them, since one rotation can be written
             // as different sets of Euler angles.
             EXPECT_NEAR(Quaternion::angle(t.localRotation(), Quaternion::euler(0, 270, 0)), 0, 1e-2);
         }},
        // World rotation under a turned parent: the child starts at world identity.
        {"rotate",
         [](Ref<Transform> t) { return tween::rotate(t->gameObject().runtime(), t, Quaternion::euler(0, 0, 90), 1); },
         [&](Transform& t) { EXPECT_NEAR(Quaternion::angle(t.rotation(), Quaternion::euler(0, 0, 45)), 0, 1e-2); },
         [&](Transform& t) { EXPECT_NEAR(Quaternion::angle(t.rotation(), Quaternion::euler(0, 0, 90)), 0, 1e-2); },
         [](Transform& parent, Transform& child) {
             // The parent turns first. In the other order its turn would carry the child along,
             // and the child would no longer start at world identity.
             parent.setRotation(Quaternion::euler(0, 60, 0));
             child.setRotation(Quaternion::identity());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each row, so no pose or tween carries over from the row before.
        rt.reset();
        auto& parent = object("Parent");
        parent.transform().setPosition({10, 0, 0});
        auto& child = object("Child", &parent.transform());
        child.transform().setLocalPosition({1, 2, 3});
        if (c.setup) c.setup(parent.transform(), child.transform());
        // Linear easing makes frame 30 the exact midpoint: a move from x 11 to 21 must pass 16.
        Tween t = c.make(child.transform()).setEase(Ease::Linear);
        step(30);
        c.atHalf(child.transform());
        step(30);
        c.atEnd(child.transform());
        EXPECT_FALSE(t.active());
    }
}

TEST_F(TweenTest, OneAxisTweenLeavesTheOtherAxesToOthers) {
    auto& o = object();
    tween::moveX(rt, o.transform(), 10, 1).setEase(Ease::Linear);
    step(30);
    // Passes the current x back, so only y and z change. A tween that wrote a whole stored
    // position each frame would undo this.
    o.transform().setPosition({o.transform().position().x, 7, -2});   // someone else moves y and z
    step(30);
    EXPECT_NEAR(o.transform().position().x, 10, 1e-4);
    EXPECT_EQ(o.transform().position().y, 7);
    EXPECT_EQ(o.transform().position().z, -2);
}

// ---- killing ----

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    int completes = 0;
    Tween a = floatTween(1, 1).setEase(Ease::Linear).onComplete([&] { ++completes; });
    step(30);
    a.kill();
    // Kept so that the check after 60 more frames can tell a real stop from a slowdown.
    const float stoppedAt = value;
    step(60);
    EXPECT_NEAR(stoppedAt, 0.5f, 1e-4);
    EXPECT_EQ(value, stoppedAt);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(a.active());
    a.kill(true);   // a stale handle does nothing
    EXPECT_EQ(completes, 0);

    auto& o = object();
    int updates = 0;
    Tween b = tween::scale(rt, o.transform(), 3.0f, 1).onUpdate([&] { ++updates; }).onComplete([&] { ++completes; });
    // The jump happens inside the call, with no step in between: the target is written, and one
    // update and one completion are reported. The frames after it must not add another completion.
    b.kill(true);   // before it ever advanced
    EXPECT_EQ(o.transform().localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 1);
    step(5);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsRecord) {
    Tween old = floatTween(1, 1);
    old.kill();
    step(1);   // the record goes back to the pool
    float other = 0;
    Tween fresh = tween::to(rt, [&] { return other; }, [&](float v) { other = v; }, 1, 1);
    // An assert, because the checks below mean nothing unless the new tween really took over the
    // old record.
    ASSERT_EQ(manager().poolSize(), 1);   // the same record again
    old.kill();
    // Configuring through a stale handle must be ignored too. If the callback were attached to
    // `fresh`, it would fail the test when that tween completes at frame 60.
    old.setEase(Ease::InBack).onComplete([] { FAIL() << "stale handle reached the new tween"; });
    EXPECT_FALSE(old.active());
    EXPECT_TRUE(fresh.active());
    step(60);
    EXPECT_EQ(other, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    float b = 0;
    // Declared first because the lambda below captures it by reference. It is assigned before the
    // first step, so the callback finds a valid handle.
    Tween tb;
    // A kills B (made after it, so later in the frame) in its first update: B never moves.
    floatTween(1, 1).onUpdate([&] { tb.kill(); });
    tb = tween::to(rt, [&] { return b; }, [&](float v) { b = v; }, 1, 1).onUpdate([&] { note("b-update"); });
    step(3);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(events.empty());

    // A tween killing itself in its own onUpdate stops there, without onComplete.
    rt.reset();
    value = 0;
    Tween self;
    int updates = 0;
    self = floatTween(1, 1)
               .setEase(Ease::Linear)
               .onUpdate([&] {
                   if (++updates == 10) self.kill();
               })
               .onComplete([&] { note("self-complete"); });
    step(30);
    EXPECT_EQ(updates, 10);
    // The value is written before onUpdate runs, so the tenth frame's write remains: 10/60 of the
    // way.
    EXPECT_NEAR(value, 10.0f / 60, 1e-4);
    EXPECT_TRUE(events.empty());

    // kill(true) from its own onUpdate, and a kill from its own onComplete: one completion.
    rt.reset();
    int completes = 0;
    Tween jump;
    // The inner kill meets a tween that is already completing and must not complete it a second
    // time.
    jump = floatTween(2, 1).onUpdate([&] { jump.kill(true); }).onComplete([&] {
        ++completes;
        jump.kill();
    });
    // The second frame gives a repeated completion the chance to show up in the count.
    step(2);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(completes, 1);

    // onComplete starting the next tween: it first advances in the following frame.
    rt.reset();
    value = 0;
    const int made = Time::frameCount(rt);
    floatTween(1, 0.5f).onComplete([&] {
        note("first");
        // Takes its start value at its own first advance, so it runs from the 1 the first tween
        // left back to 0. Created in frame made + 30, it ends 30 frames later.
        floatTween(0, 0.5f).onComplete([&] { note("second"); });
    });
    step(1);
    step(29);
    EXPECT_EQ(value, 1);   // the second one has not advanced in the frame it was made
    step(30);
    EXPECT_EQ(events,
              (std::vector<std::string>{"first@" + std::to_string(made + 30), "second@" + std::to_string(made + 60)}));
    EXPECT_EQ(value, 0);
}

// ---- targets ----

TEST_F(TweenTest, TweensDieSilentlyWithTheirTargets) {
    auto& mover = object("Mover");
    auto& holder = object("Holder");
    auto gauge = holder.addComponent<Gauge>();
    // The lambdas below hold this raw pointer, which is valid only while the component exists.
    Gauge* raw = gauge.get();
    int callbacks = 0;
    Tween move = tween::move(rt, mover.transform(), {5, 5, 5}, 1).onUpdate([&] { ++callbacks; });
    move.onComplete([&] { ++callbacks; });
    // Passing `gauge` as the last argument ties the tween to the component. Without that tie, the
    // getter and setter would go on using the pointer after the holder's memory is freed.
    Tween gaugeTween = tween::to(
                           rt, [raw] { return raw->value; },
                           [raw](float v) {
                               raw->value = v;
                               ++raw->writes;
                           },
                           1, 1, gauge)
                           .onComplete([&] { ++callbacks; });
    step(10);
    EXPECT_EQ(raw->writes, 10);
    // Clears the updates counted while the mover was alive, so that any count from here on comes
    // from after the destruction.
    callbacks = 0;
    rt.destroy(mover);
    rt.destroy(holder);
    step(120);   // the holder's memory is freed at the end of the first of these
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(move.active());
    EXPECT_FALSE(gaugeTween.active());
    EXPECT_EQ(manager().runningCount(), 0);
    EXPECT_EQ(errors(), 0);
}

TEST_F(TweenTest, BindToTiesAFloatTweenToAnotherObject) {
    auto& o = object();
    int completes = 0;
    // The getter and setter touch only the fixture, so nothing but this binding links the tween to
    // the object.
    floatTween(1, 1).bindTo(o.transform()).onComplete([&] { ++completes; });
    step(5);
    rt.destroy(o);
    step(60);
    EXPECT_EQ(completes, 0);
    // Five of 60 frames have run. The bound is loose because no ease was chosen, yet a tween that
    // went on would have reached 1.
    EXPECT_LT(value, 0.5f);
}

TEST_F(TweenTest, ResetDropsEveryTweenWithoutCallbacks) {
    int completes = 0;
    Tween t = floatTween(1, 1).onComplete([&] { ++completes; });
    step(5);
    // The counter is a local of this test, and the frames after the reset show that no dropped
    // tween reaches it.
    rt.reset();
    step(60);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(completes, 0);
}

// ---- bad input ----

TEST_F(TweenTest, BadInputIsRefusedWithAWarningNamingIt) {
    // A refused call still returns a handle, an inactive one that takes chained calls without
    // effect, so callers can chain without checking. The FAIL callback proves that it is not run.
    Tween none = tween::move(rt, Ref<Transform>{}, {1, 1, 1}, 1).setEase(Ease::OutBack).onComplete([] { FAIL(); });
    EXPECT_FALSE(none.active());
    EXPECT_EQ(warnings("tween::move: the target transform is none"), 1);

    Tween empty = tween::to(rt, {}, [](float) {}, 1, 1);
    EXPECT_FALSE(empty.active());
    EXPECT_EQ(warnings("tween::to: the getter or the setter is empty"), 1);

    int done = 0;
    const int made = Time::frameCount(rt);
    // The negative duration is warned about but the tween is kept and runs as one of zero length,
    // so it completes in the next frame.
    floatTween(3, -2).onComplete([&] { done = Time::frameCount(rt); });
    EXPECT_EQ(warnings("duration -2"), 1);
    // NaN compares false with every number, so a plain test for values below 0 would miss it.
    floatTween(3, 1).setDelay(std::nanf(""));
    EXPECT_EQ(warnings("Tween.setDelay"), 1);
    step(1);
    EXPECT_EQ(done, made + 1);   // taken as 0 seconds
    step(100);
}

TEST_F(TweenTest, AThrowingCallbackDropsOnlyThatTween) {
    int otherCompletes = 0;
    // Throws in its first advance. Exactly one logged error shows that the tween was dropped there
    // and not tried again in the next frame.
    floatTween(1, 1).onUpdate([] { throw std::runtime_error("boom"); });
    // A setter throwing once its tween runs on the plain path (no onUpdate): the same.
    int writes = 0;
    // Succeeds four times and throws on the fifth write. The count staying at 5 shows that the
    // setter was not called again.
    tween::to(
        rt, [] { return 0.0f; },
        [&writes](float) {
            if (++writes == 5) throw std::runtime_error("bang");
        },
        1, 1);
    float b = 0;
    tween::to(rt, [&] { return b; }, [&](float v) { b = v; }, 1, 0.5f).onComplete([&] { ++otherCompletes; });
    // Long enough for the healthy 30-frame tween to complete, but short of the 60 frames the
    // throwing ones would need. An empty running count therefore means they were dropped, not that
    // they finished.
    step(40);
    EXPECT_EQ(errors("boom"), 1);
    EXPECT_EQ(errors("bang"), 1);
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(otherCompletes, 1);
    EXPECT_EQ(manager().runningCount(), 0);
}

// ---- pool ----

TEST_F(TweenTest, RecordsAreReusedAfterDeath) {
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 100; ++i) floatTween(1, 0.1f);
        // The tweens last 6 frames, and one more gives their records time to return to the pool
        // before the next round. With reuse the pool stays at 100 after 500 tweens.
        step(7);
    }
    EXPECT_EQ(manager().poolSize(), 100);
    EXPECT_EQ(manager().runningCount(), 0);
}
