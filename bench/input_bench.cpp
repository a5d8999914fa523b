// One frame of input with many fingers, as a recording may feed it: BM_InputFrameTouches/N
// presses N fingers, then lifts them, one frame each. Per touch the time stays flat as N grows.
#include <benchmark/benchmark.h>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

namespace velmora {
namespace {

void BM_InputFrameTouches(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    Runtime rt;
    rt.log().setEcho(false);
    auto& input = rt.service<InputService>();
    for (auto _ : state) {
        for (int f = 0; f < fingers; ++f) input.pointerDown({float(f % 1080), 500}, f);
        input.inputStep();
        for (int f = 0; f < fingers; ++f) input.pointerUp({float(f % 1080), 600}, f);
        input.inputStep();
        input.inputStep();
        benchmark::DoNotOptimize(input.touchCount());
    }
    state.SetItemsProcessed(state.iterations() * fingers);
}

}  // namespace
}  // namespace velmora

BENCHMARK(velmora::BM_InputFrameTouches)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
