// The routine and tween schedulers run on the clock they are handed, with no runtime at all.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"

using namespace velmora;

namespace {

// One frame at 60 per second, so half a second of unscaled time takes 30 calls of Clock::next().
constexpr float DT = 1.0f / 60.0f;

// A component that is never attached: the scheduler only needs an owner to stop routines by.
class Owner : public Component {
public:
    // Stays -1 until the wait has ended; the test loop uses that as its sign to go on.
    int resumedAt = -1;
    const RoutineScheduler* scheduler = nullptr;
    // Kind 0 waits on scaled time, 1 on real time, and other values wait one frame and ignore the
    // seconds. The frame is read from the scheduler's own clock, which shows that it holds the
    // time it was handed. The scheduler pointer must be set before the routine resumes.
    Routine waitThen(int kind, float seconds) {
        if (kind == 0) co_await wait(seconds);
        else if (kind == 1) co_await waitRealtime(seconds);
        else co_await nextFrame();
        resumedAt = scheduler->clock().frameCount;
    }
    Routine fails() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
};

// Frames as a runtime runs them: advance the clock, hand it over, then step.
struct Clock {
    TimeState time;
    // Scaled and unscaled time advance separately. At scale 0.5 a frame adds 1/120 second of
    // scaled time, so a scaled half second needs 60 frames and a real one still 30.
    void next(float timeScale) {
        time.timeScale = timeScale;
        time.unscaledDeltaTime = DT;
        time.deltaTime = DT * timeScale;
        time.time += time.deltaTime;
        time.unscaledTime += DT;
        ++time.frameCount;
    }
};

TEST(SchedulerClock, RoutinesWaitOnTheHandedClock) {
    struct Case {
        const char* what;
        int kind;
        float seconds;
        float timeScale;
        int frame;
    };
    const Case cases[] = {
        {"scaled half second", 0, 0.5f, 1.0f, 30},
        {"scaled at half speed", 0, 0.5f, 0.5f, 60},
        {"real time ignores the scale", 1, 0.5f, 0.5f, 30},
        {"next frame", 2, 0, 1.0f, 1},
    };
    for (const Case& c : cases) {
        // With no current runtime to ask, the scheduler can take its time only from beginFrame().
        ASSERT_FALSE(Runtime::hasCurrent());
        Log log;
        log.setEcho(false);
        RoutineScheduler routines(&log);
        Clock clock;
        Owner owner;
        owner.scheduler = &routines;
        routines.beginFrame(clock.time);
        routines.start(owner, owner.waitThen(c.kind, c.seconds));
        // The limit of 90 lies above the longest case, 60 frames. A routine that never resumes
        // leaves resumedAt at -1 and fails the check instead of looping forever.
        for (int f = 0; f < 90 && owner.resumedAt < 0; ++f) {
            clock.next(c.timeScale);
            // The clock must be handed over before tick(), so that the waits are judged by the new
            // frame's time.
            routines.beginFrame(clock.time);
            routines.tick();
        }
        EXPECT_EQ(owner.resumedAt, c.frame) << c.what;
        EXPECT_EQ(routines.count(), 0) << c.what;
    }
}

TEST(SchedulerClock, RoutineErrorsGoToTheGivenLog) {
    Log log;
    log.setEcho(false);
    RoutineScheduler routines(&log);
    Clock clock;
    Owner owner;
    routines.start(owner, owner.fails());
    clock.next(1);
    routines.beginFrame(clock.time);
    // The routine throws when it is resumed here. The scheduler has to catch that, log it and drop
    // the routine, which brings the count to 0.
    routines.tick();
    EXPECT_EQ(log.count(LogLevel::Error, "routine stopped by an error: boom"), 1);
    EXPECT_EQ(routines.count(), 0);
}

TEST(SchedulerClock, TweensCountFramesFromTheHandedFrameNumber) {
    ASSERT_FALSE(Runtime::hasCurrent());
    Log log;
    log.setEcho(false);
    TweenManager tweens(&log);
    float value = 0;
    int completedAt = -1;
    int frame = 1;
    tweens.beginFrame(frame);
    // Made during frame 1, before the tween step: its first advance is in frame 2.
    Tween t = tweens.create(TweenKind::Float, 0.5f, {});
    // The tween reads and writes the local value through these callbacks, so its progress can be
    // seen without any component.
    TweenRecord& r = *tweens.recordOf(t);
    r.get = [&] { return value; };
    r.set = [&](float v) { value = v; };
    r.toFloat = 1;
    r.ease = Ease::Linear;
    t.onComplete([&] { completedAt = frame; });
    tweens.tick(DT, DT);
    EXPECT_EQ(value, 0) << "a tween does not advance in the frame that made it";
    while (completedAt < 0 && frame < 90) {
        // The frame number goes up before the tick, so the completion callback, which captures it
        // by reference, records the frame being run.
        tweens.beginFrame(++frame);
        tweens.tick(DT, DT);
    }
    // Half a second needs 30 advances. The first is in frame 2, so the last falls in frame 31.
    EXPECT_EQ(completedAt, 31);
    EXPECT_FLOAT_EQ(value, 1);

    Tween failing = tweens.create(TweenKind::Float, 0.1f, {});
    TweenRecord& f = *tweens.recordOf(failing);
    f.get = [] { return 0.0f; };
    f.set = [](float) { throw std::runtime_error("setter broke"); };
    // This tween was made in the frame just run, so it takes a new frame number before the setter
    // is called and throws. The error is logged once and the tween is removed.
    tweens.beginFrame(++frame);
    tweens.tick(DT, DT);
    EXPECT_EQ(log.count(LogLevel::Error, "setter broke"), 1);
    EXPECT_EQ(tweens.runningCount(), 0);
}

}  // namespace
