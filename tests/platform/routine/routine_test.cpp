/*
 * Checks when coroutine routines start, resume, end and get stopped, by running them on a
 * component that logs each step with its frame number and comparing that log with an expected
 * list. A test starts a routine through the owning component, moves the runtime on with step() or
 * advance(), then looks at the log, the handle or the captured warnings and errors. Frames are a
 * sixtieth of a second, so half a second is 30 frames. A test that resets the runtime must also
 * clear the cached runner, since that belongs to the runtime just discarded.
 */
#include "support/Fixture.h"

#include <memory>
#include <vector>

#include "platform/routine/RoutineScheduler.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Records the frame at which each step of a routine ran.
class Runner : public Component {
public:
    std::vector<std::string> steps;
    bool flag = false;

    void note(const std::string& s) {
        // The frame is read at the moment of the call, so an entry such as "b@1" pins down both
        // the order of the steps and the frame each ran in.
        steps.push_back(s + "@" + std::to_string(Time::frameCount(gameObject().runtime())));
    }

    Routine waits(float seconds) {
        note("begin");
        co_await wait(seconds);
        note("end");
    }
    Routine realtime(float seconds) {
        note("begin");
        co_await waitRealtime(seconds);
        note("end");
    }
    Routine frames() {
        note("a");
        co_await nextFrame();
        note("b");
        co_await nextFrame();
        note("c");
    }
    Routine until() {
        co_await waitUntil([this] { return flag; });
        note("released");
    }
    Routine child() {
        note("child-begin");
        co_await wait(0.5f);
        note("child-end");
    }
    Routine parent() {
        note("parent-begin");
        co_await child();
        note("parent-after-child");
        co_await wait(0.5f);
        note("parent-end");
    }
    Routine instantChild() {
        note("instant");
        // Without this co_return the function would hold no coroutine keyword and would be a plain
        // function that returns no Routine.
        co_return;
    }
    Routine parentOfInstant() {
        co_await instantChild();
        note("after-instant");
    }
    // The guard lives in the coroutine frame, so its destructor counts how often that frame is
    // destroyed. The wait is far longer than the tests run, so an increment can only come from the
    // routine being stopped.
    Routine withGuard(std::shared_ptr<int> counter) {
        struct Guard {
            std::shared_ptr<int> c;
            ~Guard() { ++*c; }
        } g{counter};
        co_await wait(100.0f);
    }
    Routine nestedGuard(std::shared_ptr<int> counter) { co_await withGuard(counter); }
    Routine throws() {
        // Suspending first makes the throw happen while the scheduler resumes the routine, not
        // inside the startRoutine() call of the test.
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public RuntimeTest {
protected:
    // Creates the component on first use and again after _runner has been cleared, so a test
    // looping over cases gets a fresh log for each runtime.
    Runner& runner() {
        if (!_runner) _runner = object("Runner").addComponent<Runner>();
        return *_runner;
    }
    Ref<Runner> _runner;
};

std::vector<std::string> list(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
    // startRoutine() runs the body up to its first suspension, so "a" is logged at frame 0 before
    // any step. Each nextFrame() then costs exactly one frame.
    runner().startRoutine(runner().frames());
    EXPECT_EQ(runner().steps, list({"a@0"}));
    step(2);
    EXPECT_EQ(runner().steps, list({"a@0", "b@1", "c@2"}));
}

TEST_F(RoutineTest, WaitsEndOnTheFrameTheirTimeIsReached) {
    struct Case {
        float timeScale;
        float seconds;
        bool realtime;
        int endFrame;
    };
    // A scaled wait takes seconds * 60 / timeScale frames: one second at scale 0.5 gives 120. A
    // realtime wait ignores the scale, so it ends after 60 frames even at scale 0. A wait of zero
    // seconds still suspends for one frame.
    const Case cases[] = {
        {1.0f, 1.0f, false, 60}, {0.5f, 1.0f, false, 120}, {1.0f, 0.5f, false, 30},
        {0.5f, 1.0f, true, 60},  {0.0f, 1.0f, true, 60},   {1.0f, 0.0f, false, 1},
    };
    for (const Case& c : cases) {
        rt.reset();
        // Must go together with rt.reset(), or runner() would hand back the component of the
        // previous case.
        _runner.reset();
        rt.time().timeScale = c.timeScale;
        int start = rt.time().frameCount;
        runner().startRoutine(c.realtime ? runner().realtime(c.seconds) : runner().waits(c.seconds));
        // Stops one frame short, where only "begin" may be logged; the single step after it must
        // add "end". Together they catch a wait that ends a frame early or late. For the zero wait
        // this is step(0).
        step(c.endFrame - 1);
        EXPECT_EQ(runner().steps.size(), 1u) << "scale " << c.timeScale << " wait " << c.seconds;
        step();
        ASSERT_EQ(runner().steps.size(), 2u) << "scale " << c.timeScale << " wait " << c.seconds;
        EXPECT_EQ(runner().steps[1], "end@" + std::to_string(start + c.endFrame));
    }
}

TEST_F(RoutineTest, ScaledWaitNeverEndsAtTimeScaleZero) {
    rt.time().timeScale = 0;
    runner().startRoutine(runner().waits(0.1f));
    step(600);
    EXPECT_EQ(runner().steps, list({"begin@0"}));
}

TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrame) {
    int tests = 0;
    struct Counting : Component {
        int* tests;
        bool* flag;
        Routine run() {
            co_await waitUntil([this] {
                ++*tests;
                return *flag;
            });
        }
    };
    bool flag = false;
    auto c = object("C").addComponent<Counting>();
    c->tests = &tests;
    c->flag = &flag;
    auto h = c->startRoutine(c->run());
    // Starting the routine does not test the condition; the first test comes in the next frame.
    // Three frames give three tests, the fourth finds the flag set and ends the routine, and the
    // two frames after that add none, which leaves 4.
    EXPECT_EQ(tests, 0);
    step(3);
    EXPECT_EQ(tests, 3);
    flag = true;
    step();
    EXPECT_FALSE(h.running());
    step(2);
    EXPECT_EQ(tests, 4);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenItEnds) {
    runner().startRoutine(runner().parent());
    advance(1.0);
    // The parent resumes in the same frame its child ends, 30, with no extra frame for the
    // handover. Its own half second counts from there and ends at 60.
    EXPECT_EQ(runner().steps,
              list({"parent-begin@0", "child-begin@0", "child-end@30", "parent-after-child@30", "parent-end@60"}));
}

TEST_F(RoutineTest, NestedRoutineThatEndsAtOnceDoesNotSuspendParent) {
    auto h = runner().startRoutine(runner().parentOfInstant());
    EXPECT_EQ(runner().steps, list({"instant@0", "after-instant@0"}));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StopByHandleDestroysFramesOfNestedRoutines) {
    auto counter = std::make_shared<int>(0);
    auto h = runner().startRoutine(runner().nestedGuard(counter));
    auto other = runner().startRoutine(runner().waits(1.0f));
    EXPECT_TRUE(h.running());
    // Only the outer routine has a handle. The counter reaching 1 shows that stopping it also
    // destroyed the frame of the inner routine it was awaiting, while the second routine of the
    // same owner runs on.
    runner().stopRoutine(h);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(*counter, 1);
    EXPECT_TRUE(other.running());
    runner().stopAllRoutines();
    EXPECT_FALSE(other.running());
}

TEST_F(RoutineTest, OwnerDisabledOrDestroyedStopsItsRoutines) {
    for (const char* what : {"deactivate", "deactivate-parent", "disable-then-deactivate-parent", "destroy"}) {
        rt.reset();
        _runner.reset();
        auto& parent = object("Parent");
        auto& o = object("Owner", &parent.transform());
        auto r = o.addComponent<Runner>();
        auto counter = std::make_shared<int>(0);
        auto h = r->startRoutine(r->withGuard(counter));
        std::string w = what;
        if (w == "deactivate") o.setActive(false);
        else if (w == "deactivate-parent") parent.setActive(false);
        else if (w == "disable-then-deactivate-parent") {
            // A switched-off component keeps its routines until its object goes inactive.
            r->setEnabled(false);
            EXPECT_TRUE(h.running());
            parent.setActive(false);
        } else rt.destroy(o);
        // Checked before the next step, so the stop has to happen inside the call itself, for
        // destroy too. A count of exactly 1 means the frame was destroyed once, neither leaked nor
        // destroyed twice.
        EXPECT_FALSE(h.running()) << what;
        EXPECT_EQ(*counter, 1) << what;
        step();
    }
}

// Many owners switched off at once, most without routines: each owner's routines stop with it
// and no other's do, also a routine started after the owner's earlier one ended and was cleared.
TEST_F(RoutineTest, OwnersSwitchedOffTogetherStopOnlyTheirOwnRoutines) {
    std::vector<GameObject*> owners;
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 64; ++i) {
        GameObject& o = object("Owner" + std::to_string(i));
        auto r = o.addComponent<Runner>();
        handles.push_back(r->startRoutine(r->waits(100)));
        // A child whose runner has no routine, so switching off an owner also passes through
        // components that have nothing to stop.
        object("Idle", &o.transform()).addComponent<Runner>();
        owners.push_back(&o);
    }
    Runner& again = *owners[5]->getComponent<Runner>();
    // frames() ends after two frames, so it is finished by the third step and the routine started
    // next follows an ended one on the same owner.
    auto brief = again.startRoutine(again.frames());
    step(3);
    ASSERT_FALSE(brief.running());
    auto late = again.startRoutine(again.waits(100));
    // Switches off the even owners. Owner 5 is odd, so both its first routine and the late one
    // must still be running afterwards.
    for (int i = 0; i < 64; i += 2) owners[static_cast<size_t>(i)]->setActive(false);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(handles[static_cast<size_t>(i)].running(), i % 2 == 1) << i;
    EXPECT_TRUE(late.running());
    owners[5]->setActive(false);
    EXPECT_FALSE(late.running());
    step();
    for (int i = 1; i < 64; i += 2) owners[static_cast<size_t>(i)]->setActive(false);
    for (auto& h : handles) EXPECT_FALSE(h.running());
    EXPECT_EQ(rt.routines().count(), 0);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutines) {
    auto h = runner().startRoutine(runner().waits(0.5f));
    runner().setEnabled(false);
    // Half a second is 30 frames, and the routine ends on time although its component is disabled:
    // only the object going inactive stops it.
    advance(0.5);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(runner().steps.back(), "end@30");
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    auto& o = object("Off");
    auto r = o.addComponent<Runner>();
    o.setActive(false);
    // Calling frames() creates the routine without running its body, so a refused start leaves no
    // step in the log.
    auto h = r->startRoutine(r->frames());
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(r->steps.empty());
    EXPECT_EQ(warnings("inactive"), 1);
}

TEST_F(RoutineTest, RoutineStoppingItselfIsSafe) {
    struct SelfStop : Component {
        RoutineHandle self;
        bool after = false;
        Routine run() {
            co_await nextFrame();
            stopRoutine(self);
            after = true;  // runs on until the next suspension, then the frame goes
            co_await nextFrame();
            after = false;
        }
    };
    auto s = object("S").addComponent<SelfStop>();
    // The handle is stored only after startRoutine() returns. That is early enough because run()
    // suspends before it reads self.
    s->self = s->startRoutine(s->run());
    step(3);
    EXPECT_TRUE(s->after);
    EXPECT_FALSE(s->self.running());
}

TEST_F(RoutineTest, ErrorInRoutineIsLoggedAndStopsIt) {
    auto h = runner().startRoutine(runner().throws());
    // The first step resumes the routine and it throws. The error ends up in the log and does not
    // escape from step().
    step(2);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(errors("boom"), 1);
}
