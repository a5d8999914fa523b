/*
 * Times runtime ticks while many coroutines sit in a 1000-second wait, so the figures show what
 * suspended routines cost a tick rather than what resuming them costs.
 */
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include "platform/core/Runtime.h"
#include "platform/routine/RoutineScheduler.h"

using namespace velmora;

namespace {
class Waiter final : public Component {
public:
    Routine forever() {
        for (;;) co_await wait(1000.0f);
    }
};
}  // namespace

static void BM_Routines(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    auto w = rt.createObject("w").addComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i) w->startRoutine(w->forever());
    // Ticked once before the count is read, keeping first-tick allocations out of allocs_per_iter.
    rt.tick(1.0f / 60);
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) rt.tick(1.0f / 60);
    state.counters["allocs_per_iter"] = bench::allocationsPerIteration(before, state);
}
BENCHMARK(BM_Routines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
