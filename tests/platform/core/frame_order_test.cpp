/*
 * Pins down the order of work inside one tick, and what happens to components made or destroyed
 * while updates run. Services, component hooks, a routine and a tween append their names to one
 * list, which is compared with the expected sequence.
 */
#include "support/Fixture.h"

#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/Tween.h"

using namespace velmora;
using namespace velmora::test;

namespace {

std::vector<std::string>* g_order = nullptr;  // set by the test; every step writes into it

struct StepService : Service {
    void inputStep() override { g_order->push_back("input"); }
    void triggerStep() override { g_order->push_back("triggers"); }
    void lateStep() override { g_order->push_back("late-service"); }
};

// The test creates this service after StepService, yet it is expected first: a lower lateOrder
// wins over creation order.
struct EarlierLateService : Service {
    void lateStep() override { g_order->push_back("late-service-first"); }
    int lateOrder() const override { return -1; }
};

struct Stepper : Component {
    bool spawned = false;
    void start() override { g_order->push_back("start"); }
    void update() override { g_order->push_back("update"); }
    void lateUpdate() override { g_order->push_back("lateUpdate"); }
    // Waits before it writes, so each entry marks a resume inside a tick and not the call that
    // started the routine.
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            g_order->push_back("routine");
        }
    }
};

}  // namespace

TEST_F(RuntimeTest, OneTickRunsItsStepsInOrder) {
    std::vector<std::string> order;
    g_order = &order;
    rt.service<StepService>();
    rt.service<EarlierLateService>();
    auto& o = object("Stepper");
    auto s = o.addComponent<Stepper>();
    s->startRoutine(s->loop());
    float value = 0;
    tween::to(
        rt, [&] { return value; }, [&](float v) { value = v; }, 1, 10)
        .onUpdate([&] { order.push_back("tween"); });
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "start", "triggers", "update", "routine", "tween", "lateUpdate",
                                               "late-service-first", "late-service"}));
    order.clear();
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "triggers", "update", "routine", "tween", "lateUpdate",
                                               "late-service-first", "late-service"}))
        << "start runs once";
    g_order = nullptr;
    // The tween's lambdas refer to locals of this test, while the runtime belongs to the fixture
    // and outlives them, so it is reset while they still exist.
    rt.reset();
}

TEST_F(RuntimeTest, ComponentsCreatedDuringUpdateStartNextTickAndDestroyedOnesStopAtOnce) {
    struct Spawner : Component {
        Ref<Component> made;
        std::vector<std::string>* trace = nullptr;
        void update() override {
            if (made) return;
            struct Child : Component {
                std::vector<std::string>* trace = nullptr;
                void start() override { trace->push_back("child-start"); }
                void update() override { trace->push_back("child-update"); }
            };
            auto c = Runtime::current().createObject("Child").addComponent<Child>();
            // Set after addComponent, which works because start is held back to the next tick; a
            // start run at once would use a null trace.
            c->trace = trace;
            made = c;
        }
    };
    struct Victim : Component {
        int* updates = nullptr;
        void update() override { ++*updates; }
    };
    struct Killer : Component {
        Ref<Victim> victim;
        void update() override {
            if (victim) Runtime::current().destroy(victim->gameObject());
        }
    };
    std::vector<std::string> trace;
    auto spawner = object("Spawner").addComponent<Spawner>();
    spawner->trace = &trace;
    // Created before the victim so that its update comes first in the pass; the victim is then
    // destroyed before its own turn.
    auto killer = object("Killer").addComponent<Killer>();
    auto victim = object("Victim").addComponent<Victim>();
    int victimUpdates = 0;
    victim->updates = &victimUpdates;
    killer->victim = victim;
    step();
    EXPECT_TRUE(trace.empty()) << "a component made during update waits for the next tick";
    EXPECT_FALSE(victim);
    EXPECT_EQ(victimUpdates, 0) << "destroyed earlier in the same update pass";
    step();
    // On its first full tick the child gets start and then update, with no tick between them.
    EXPECT_EQ(trace, (std::vector<std::string>{"child-start", "child-update"}));
}
