// Plain float tweens (started, top level, no onUpdate) take the tick's lane; everything else takes
// the ordinary path. These tests hold the two paths to the same results, frame for frame, around
// the moments a tween joins or leaves the lane.
#include "support/Fixture.h"

#include <functional>
#include <memory>
#include <string>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// One float tween and everything it was seen doing.
struct Twin {
    float value = 0;
    int writes = 0;
    int updates = 0;
    int completes = 0;
    int completedAt = -1;
    Tween tween;
    // Runs inside the setter, before write number `touchBefore`.
    std::function<void(Twin&)> inSetter;
    int touchBefore = 0;
};

class LaneTest : public RuntimeTest {
protected:
    TweenManager& manager() { return rt.tweens(); }

    // A one-second float tween to 1; an ordinary one is kept off the lane by an onUpdate that
    // counts nothing. The setter reads its own capture after whatever `inSetter` did.
    void make(Twin& w, bool ordinary, Ref<Object> target = {}) {
        w.tween = tween::to(
            rt, [&w] { return w.value; },
            [&w](float v) {
                if (w.writes + 1 == w.touchBefore && w.inSetter) w.inSetter(w);
                w.value = v;
                ++w.writes;
            },
            1, 1, std::move(target));
        w.tween.onComplete([this, &w] {
            ++w.completes;
            w.completedAt = Time::frameCount(rt);
        });
        if (ordinary) w.tween.onUpdate([] {});
    }

    static void expectSame(const Twin& plain, const Twin& ordinary) {
        EXPECT_EQ(plain.value, ordinary.value);   // the same arithmetic, to the bit
        EXPECT_EQ(plain.writes, ordinary.writes);
        EXPECT_EQ(plain.updates, ordinary.updates);
        EXPECT_EQ(plain.completes, ordinary.completes);
        EXPECT_EQ(plain.completedAt, ordinary.completedAt);
        EXPECT_EQ(plain.tween.active(), ordinary.tween.active());
        EXPECT_EQ(plain.tween.elapsed(), ordinary.tween.elapsed());
    }
};

}  // namespace

TEST_F(LaneTest, EveryHandleCallOnARunningTweenActsAlikeOnBothPaths) {
    struct Case {
        const char* name;
        std::function<void(Twin&, Ref<Object> holder)> touch;
        bool targeted = false;   // the tweens are made with the holder as their target
        bool destroyHolder = false;   // at frame 20
    };
    const Case cases[] = {
        {"nothing", [](Twin&, Ref<Object>) {}},
        {"setEase to another", [](Twin& w, Ref<Object>) { w.tween.setEase(Ease::InOutSine); }},
        {"setEase to the same", [](Twin& w, Ref<Object>) { w.tween.setEase(DEFAULT_EASE); }},
        // Longer than the time run so far: the tween waits again.
        {"setDelay", [](Twin& w, Ref<Object>) { w.tween.setDelay(0.25f); }},
        {"setUnscaled", [](Twin& w, Ref<Object>) { w.tween.setUnscaled(); }},
        {"bindTo", [](Twin& w, Ref<Object> holder) { w.tween.bindTo(holder); }},
        {"bindTo, then destroyed", [](Twin& w, Ref<Object> holder) { w.tween.bindTo(holder); }, false, true},
        {"target destroyed", [](Twin&, Ref<Object>) {}, true, true},
        {"onUpdate", [](Twin& w, Ref<Object>) { w.tween.onUpdate([&w] { ++w.updates; }); }},
        {"onComplete", [](Twin& w, Ref<Object>) { w.tween.onComplete([&w] { w.completes += 10; }); }},
        {"kill", [](Twin& w, Ref<Object>) { w.tween.kill(); }},
        {"kill completing", [](Twin& w, Ref<Object>) { w.tween.kill(true); }},
        {"put into a sequence",
         [this](Twin& w, Ref<Object>) { tween::sequence(rt).appendInterval(0.25f).append(w.tween); }},
    };
    // From outside in frame 10, or from the tween's own setter: in its first advance, which is
    // always an ordinary one, or in its 10th.
    constexpr int OUTSIDE = 0;
    for (const Case& c : cases) {
        for (int touchBefore : {OUTSIDE, 1, 10}) {
            SCOPED_TRACE(std::string(c.name) + (touchBefore == OUTSIDE
                                                    ? ", from outside"
                                                    : ", from its setter before write " + std::to_string(touchBefore)));
            rt.reset();
            Time::setTimeScale(rt, 0.5f);   // so that unscaled time tells
            auto& holder = object("Holder");
            Twin plain, ordinary;
            Ref<Object> target = c.targeted ? Ref<Object>(holder.transform()) : Ref<Object>();
            make(plain, false, target);
            make(ordinary, true, target);
            if (touchBefore != OUTSIDE) {
                auto touch = [&c, &holder](Twin& w) { c.touch(w, holder.transform()); };
                for (Twin* w : {&plain, &ordinary}) {
                    w->inSetter = touch;
                    w->touchBefore = touchBefore;
                }
            }
            for (int frame = 1; frame <= 150; ++frame) {
                if (frame == 10 && touchBefore == OUTSIDE) {
                    c.touch(plain, holder.transform());
                    c.touch(ordinary, holder.transform());
                }
                if (frame == 20 && c.destroyHolder) rt.destroy(holder);
                step(1);
                expectSame(plain, ordinary);
                if (HasFailure()) break;
            }
            EXPECT_EQ(errors(), 0);
        }
    }
    Time::setTimeScale(rt, 1);
}

TEST_F(LaneTest, TheLastStartedTweenWritingAValueHasTheLastWordWhateverItsPath) {
    struct Case {
        const char* name;
        bool firstOrdinary, secondOrdinary;
        bool touchFirst;   // the first one leaves the lane for one frame
    };
    const Case cases[] = {
        {"plain, then ordinary", false, true, false},
        {"ordinary, then plain", true, false, false},
        {"plain, then plain", false, false, false},
        {"plain touched, then plain", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        float shared = 0;
        float last[2] = {0, 0};
        Tween made[2];
        const bool ordinary[2] = {c.firstOrdinary, c.secondOrdinary};
        for (int k = 0; k < 2; ++k) {
            float* written = &last[k];
            made[k] = tween::to(
                rt, [&shared] { return shared; },
                [&shared, written](float v) {
                    shared = v;
                    *written = v;
                },
                k == 0 ? 1.0f : -1.0f, 1);
            if (ordinary[k]) made[k].onUpdate([] {});
        }
        for (int frame = 1; frame <= 30; ++frame) {
            if (frame == 10 && c.touchFirst) made[0].setEase(DEFAULT_EASE);
            step(1);
            ASSERT_EQ(shared, last[1]) << "frame " << frame;
        }
    }
}

TEST_F(LaneTest, ASetterMayKillStartAndTouchOtherTweens) {
    Twin before, self, after, started;
    make(before, false);
    make(self, false);
    make(after, false);
    int madeInSetter = 0;
    int madeAt = -1;
    self.touchBefore = 10;
    self.inSetter = [&](Twin& w) {
        before.tween.kill();   // it already advanced in this frame
        after.tween.kill();   // it had not yet
        madeAt = Time::frameCount(rt);
        make(started, false);
        // Enough tweens for the pool to grow while this setter runs; it reads its capture after.
        for (int i = 0; i < 600; ++i)
            tween::to(rt, [] { return 0.0f; }, [&madeInSetter](float) { ++madeInSetter; }, 1, 1);
        w.tween.setEase(Ease::Linear);
    };
    step(10);
    EXPECT_EQ(before.writes, 10);
    EXPECT_EQ(after.writes, 9);
    EXPECT_EQ(started.writes, 0);   // made during the tick: first advances in the next frame
    EXPECT_EQ(madeInSetter, 0);
    step(1);
    EXPECT_EQ(started.writes, 1);
    EXPECT_EQ(madeInSetter, 600);
    step(70);
    EXPECT_EQ(before.writes, 10);
    EXPECT_EQ(after.writes, 9);
    EXPECT_EQ(self.value, 1);
    EXPECT_EQ(started.completedAt, madeAt + 60);
    EXPECT_EQ(manager().runningCount(), 0);
    EXPECT_EQ(errors(), 0);
}

TEST_F(LaneTest, ARunningTweenPutIntoASequenceIsDrivenByItFromThenOn) {
    Twin w;
    make(w, false);
    step(30);
    const int adopted = Time::frameCount(rt);
    tween::sequence(rt).appendInterval(0.5f).append(w.tween);
    step(29);
    EXPECT_EQ(w.writes, 30);   // the sequence's interval first
    EXPECT_EQ(w.value, 0.75f);
    step(1);
    // The sequence plays it whole, from the start value it took when it first advanced.
    EXPECT_EQ(w.writes, 31);
    EXPECT_NEAR(w.value, 0, 1e-4);
    step(70);
    EXPECT_EQ(w.value, 1);
    EXPECT_EQ(w.completedAt, adopted + 90);
    EXPECT_EQ(manager().runningCount(), 0);
}

TEST_F(LaneTest, ATweenKilledWhileAnotherIsFreedStopsAndLetsGoOfItsSetter) {
    // Held only by the first tween's onComplete: freeing that tween kills the victim.
    struct KillsWhenDestroyed {
        Tween victim;
        ~KillsWhenDestroyed() { victim.kill(); }
    };
    auto token = std::make_shared<int>(0);
    Twin victim, first, next;
    int nextMadeAt = -1;
    // Makes `next` during the tick after the victim died, which gives it the victim's record.
    tween::to(
        rt, [] { return 0.0f; }, [](float) {}, 1, 2)
        .onUpdate([&] {
            if (Time::frameCount(rt) != 31) return;
            nextMadeAt = Time::frameCount(rt);
            make(next, false);
        });
    victim.tween = tween::to(
        rt, [&victim] { return victim.value; },
        [&victim, token](float v) {
            victim.value = v;
            ++victim.writes;
        },
        1, 1);
    auto killer = std::make_shared<KillsWhenDestroyed>();
    killer->victim = victim.tween;
    tween::to(
        rt, [&first] { return first.value; }, [&first](float v) { first.value = v; }, 1, 0.5f)
        .onComplete([killer] {});
    killer.reset();
    step(30);   // the first one completes and is freed at the end of this tick
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(victim.writes, 30);
    EXPECT_FALSE(victim.tween.active());
    EXPECT_EQ(token.use_count(), 1);   // its setter went with its record
    step(70);
    EXPECT_EQ(victim.writes, 30);
    EXPECT_EQ(next.writes, 60);
    EXPECT_EQ(next.value, 1);
    EXPECT_EQ(next.completedAt, nextMadeAt + 60);
    EXPECT_EQ(manager().poolSize(), 3);   // `next` took a freed record
    EXPECT_EQ(errors(), 0);
}

TEST_F(LaneTest, ClearingFromACallbackStopsTheTweensStillToAdvance) {
    Twin before, after;
    make(before, false);
    int updates = 0;
    tween::to(
        rt, [] { return 0.0f; }, [](float) {}, 1, 1)
        .onUpdate([&] {
            if (++updates == 5) manager().clear();
        });
    make(after, false);
    step(10);
    EXPECT_EQ(before.writes, 5);
    EXPECT_EQ(after.writes, 4);
    EXPECT_FALSE(after.tween.active());
    EXPECT_EQ(after.completes, 0);
    EXPECT_EQ(manager().runningCount(), 0);
}

TEST_F(LaneTest, RunningCountSeesTweensOnEveryPath) {
    Twin plain, ordinary, fresh;
    make(plain, false);
    make(ordinary, true);
    EXPECT_EQ(manager().runningCount(), 2);   // made this frame, not yet advanced
    step(5);
    make(fresh, false);
    EXPECT_EQ(manager().runningCount(), 3);
    step(1);
    plain.tween.kill();
    EXPECT_EQ(manager().runningCount(), 2);
    tween::sequence(rt).append(fresh.tween);
    EXPECT_EQ(manager().runningCount(), 2);   // the sequence counts, its tween does not
    step(120);
    EXPECT_EQ(manager().runningCount(), 0);
}
