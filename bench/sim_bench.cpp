// Spring bones and paint coverage, one step each.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include "platform/paint/Paint.h"
#include "platform/springbone/SpringBone.h"

namespace velmora {
namespace {

void BM_SpringBone(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    GameObject& root = rt.createObject("Root");
    Transform* t = &root.transform();
    // Counting from 1 makes the root the first bone: 32 gives 31 children, each parented to the
    // one before, a chain 31 × 0.25 = 7.75 units long.
    for (int i = 1; i < state.range(0); ++i) {
        GameObject& b = rt.createObject("Bone");
        b.transform().setParent(t, false);
        b.transform().setLocalPosition({0, 0, -0.25f});
        t = &b.transform();
    }
    auto spring = rt.createObject("Braid").addComponent<SpringBone>();
    spring->rootBones = {Ref<Transform>(&root.transform())};
    spring->gravityDir = {0, -1, -2};
    spring->gravityPower = 1;
    auto group = rt.createObject("Tool").addComponent<SpringBoneColliderGroup>();
    // Spread along the resting chain: x goes from -0.8 to 0.6 and z from 0 to -7.
    for (int i = 0; i < 8; ++i) group->colliders.push_back({{0.2f * i - 0.8f, -0.5f, -1.0f * i}, 0.4f});
    spring->colliderGroups = {group};
    float swing = 0;
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        // The yaw swings between -60 and 60, a full cycle taking about 126 iterations (2π / 0.05),
        // so the chain keeps being driven instead of settling.
        swing += 0.05f;
        root.transform().setEulerAngles({0, std::sin(swing) * 60, 0});
        spring->simulate(1.0f / 60);
    }
    state.counters["allocs_per_iter"] = bench::allocationsPerIteration(before, state);
}
BENCHMARK(BM_SpringBone)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_Paint(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    GameObject& braid = rt.createObject("Braid");
    auto surface = braid.addComponent<PaintableSurface>();
    surface->columns = 64;
    surface->rows = 256;
    surface->length = 10;
    surface->radius = 0.2f;
    braid.addComponent<CoverageCounter>();
    std::vector<Ref<PaintBrush>> brushes;
    for (int i = 0; i < 4; ++i) {
        auto b = rt.createObject("Brush").addComponent<PaintBrush>();
        b->radius = 0.6f;
        // Brush 3 erases while the other three paint, so both modes run in each step.
        b->mode = i == 3 ? PaintMode::Erase : PaintMode::Paint;
        brushes.push_back(b);
    }
    auto& paint = rt.service<PaintSystem>();
    float z = 0;
    // One step ahead of the count keeps first-step allocations out of the result.
    paint.lateStep();
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        // z is tested before the add, so it passes 10 slightly, then restarts at 0 after roughly
        // 200 steps; brush 3, offset by 3, gets to about 13.
        z = z > 10 ? 0 : z + 0.05f;
        for (int i = 0; i < 4; ++i) brushes[i]->transform().setPosition({0.1f * i, 0, z + i});
        paint.lateStep();
    }
    state.counters["allocs_per_iter"] = bench::allocationsPerIteration(before, state);
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
