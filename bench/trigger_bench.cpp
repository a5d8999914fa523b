// Trigger steps on the benchmark track, the brute-force reference, and building and unloading the track.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "TriggerTrack.h"

namespace velmora::bench {
namespace {

void BM_Triggers(benchmark::State& state) {
    TriggerTrack track(static_cast<int>(state.range(0)));
    Runtime rt;
    rt.log().setEcho(false);
    auto runners = track.build(rt);
    rt.tick(TriggerTrack::STEP);
    auto& world = rt.service<PhysicsWorld>();
    // One round first, so the world's lists have grown to what a round needs.
    for (int i = 0; i < TriggerTrack::STEPS; ++i) world.triggerStep();
    const uint64_t before = allocationCount();
    for (auto _ : state) {
        track.restart(runners);
        for (int i = 0; i < TriggerTrack::STEPS; ++i) world.triggerStep();
    }
    state.counters["allocs_per_iter"] = allocationsPerIteration(before, state);
    state.counters["step"] = perStep();
}
BENCHMARK(BM_Triggers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Pickups spinning in place as the coins of a level do (a sphere trigger on each one's origin,
// turned every step), with a runner passing by: per step, the turns and the trigger step.
void BM_SpinningPickups(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    std::vector<Transform*> pickups;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& o = rt.createObject("Pickup");
        o.transform().setPosition({static_cast<float>(i % 5) - 2, 1, static_cast<float>(i / 5) * 0.5f});
        o.addComponent<SphereCollider>()->isTrigger = true;
        pickups.push_back(&o.transform());
    }
    GameObject& runner = rt.createObject("Runner");
    runner.addComponent<SphereCollider>()->isTrigger = true;
    runner.addComponent<Rigidbody>()->isKinematic = true;
    rt.tick(TriggerTrack::STEP);
    auto& world = rt.service<PhysicsWorld>();
    const Quaternion turn = Quaternion::euler(0, 2, 0);
    float z = 0;
    for (auto _ : state) {
        for (Transform* t : pickups) t->setRotation(turn * t->rotation());
        z = z > 300 ? 0 : z + 0.2f;
        runner.transform().setPosition({0, 1, z});
        world.triggerStep();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpinningPickups)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_TriggersBruteForce(benchmark::State& state) {
    TriggerTrack track(static_cast<int>(state.range(0)));
    Runtime rt;
    rt.log().setEcho(false);
    track.build(rt);
    auto& world = rt.service<PhysicsWorld>();
    for (auto _ : state) benchmark::DoNotOptimize(world.findPairsBruteForce());
}
BENCHMARK(BM_TriggersBruteForce)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Seconds per object of the track, from iterations over all of them.
benchmark::Counter perObject(const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.range(0)),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Building the whole track into a fresh runtime: goes up linearly with the number of objects.
void BM_BuildTrack(benchmark::State& state) {
    TriggerTrack track(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Runtime rt;
            rt.log().setEcho(false);
            state.ResumeTiming();
            benchmark::DoNotOptimize(track.build(rt));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["per_object"] = perObject(state);
}
BENCHMARK(BM_BuildTrack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Unloading the whole track (every root destroyed, then freed): linear as well.
void BM_ResetTrack(benchmark::State& state) {
    TriggerTrack track(static_cast<int>(state.range(0)));
    Runtime rt;
    rt.log().setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        track.build(rt);
        state.ResumeTiming();
        rt.reset();
    }
    state.counters["per_object"] = perObject(state);
}
BENCHMARK(BM_ResetTrack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
