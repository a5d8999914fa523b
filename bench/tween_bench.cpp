#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

using namespace velmora;

namespace {
constexpr float STEP = 1.0f / 60;
constexpr float LONG = 1e6f;   // the tweens keep running for the whole measurement
}  // namespace

// One whole runtime tick (an empty scene, so the tween phase is nearly all of it) with `n`
// float tweens running; `reporting` gives each an onUpdate, which keeps it off the tick's lane.
static void tweenTicks(benchmark::State& state, bool reporting) {
    Runtime rt;
    rt.log().setEcho(false);
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<float> values(n);
    for (size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        Tween t = tween::to(rt, [v] { return *v; }, [v](float x) { *v = x; }, 1, LONG);
        if (reporting) t.onUpdate([] {});
    }
    rt.tick(STEP);   // every tween takes its start value here
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) rt.tick(STEP);
    state.counters["allocs_per_iter"] = bench::allocationsPerIteration(before, state);
    benchmark::DoNotOptimize(values.data());
}

static void BM_Tweens(benchmark::State& state) { tweenTicks(state, false); }
BENCHMARK(BM_Tweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_TweensReporting(benchmark::State& state) { tweenTicks(state, true); }
BENCHMARK(BM_TweensReporting)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Making one float tween (into a warm pool): from the factory call to the record being queued.
static void BM_TweenStart(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    constexpr int BATCH = 1000;
    float value = 0;
    std::vector<Tween> made;
    made.reserve(BATCH);
    auto recycle = [&] {
        for (Tween& t : made) t.kill();
        made.clear();
        rt.tweens().tick(0, 0);   // releases the killed records to the pool
    };
    for (int i = 0; i < BATCH; ++i)
        made.push_back(tween::to(rt, [&value] { return value; }, [&value](float x) { value = x; }, 1, 1));
    recycle();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocationCount();
        made.push_back(tween::to(rt, [&value] { return value; }, [&value](float x) { value = x; }, 1, 1));
        allocations += bench::allocationCount() - before;
        if (made.size() == BATCH) {
            state.PauseTiming();
            recycle();
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenStart)->Unit(benchmark::kNanosecond);

// The machine's reference for a tween tick: a struct-of-arrays loop over `n` tweens (start, end,
// elapsed, duration, OutQuad) writing each value through a setter, as the float tweens above do.
static void BM_TweenLimit(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<float> values(n), start(n, 0), end(n, 1), elapsed(n, 0), duration(n, LONG);
    std::vector<std::function<void(float)>> set;
    set.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        float* v = &values[i];
        set.emplace_back([v](float x) { *v = x; });
    }
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            elapsed[i] += STEP;
            const float t = std::min(elapsed[i] / duration[i], 1.0f);
            const float k = t * (2 - t);
            set[i](start[i] + (end[i] - start[i]) * k);
        }
    }
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenLimit)->Arg(10000)->Unit(benchmark::kMicrosecond);
