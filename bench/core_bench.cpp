#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include "platform/core/Runtime.h"

using namespace velmora;

namespace {
class Counter final : public Component {
public:
    int n = 0;
    void update() override { ++n; }
};
}  // namespace

static void BM_TickComponents(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    for (int i = 0; i < state.range(0); ++i) rt.createObject("o").addComponent<Counter>();
    rt.tick(1.0f / 60);
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) rt.tick(1.0f / 60);
    state.counters["allocs_per_iter"] = bench::allocationsPerIteration(before, state);
}
BENCHMARK(BM_TickComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

namespace {
class Lookup final : public Service {};
}  // namespace

// The lookup that frame code runs for its services.
static void BM_ServiceLookup(benchmark::State& state) {
    Runtime rt;
    rt.service<Lookup>();
    for (auto _ : state) benchmark::DoNotOptimize(&rt.service<Lookup>());
}
BENCHMARK(BM_ServiceLookup);
