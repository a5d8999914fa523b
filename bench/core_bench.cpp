#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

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

// Components made and freed in bulk, as a level load and its teardown do: the allocator's share.
static void BM_AddAndFreeComponents(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    GameObject& holder = rt.createObject("holder");
    std::vector<Ref<Counter>> made(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (auto& c : made) c = holder.addComponent<Counter>();
        for (auto& c : made) rt.destroy(*c);
        rt.tick(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddAndFreeComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

namespace {
class Still final : public Component {};
}  // namespace

// A crowd of pickup-shaped objects switched off in one frame, as a stack of coins taken at once:
// each a trigger with a behaviour, a shown child with a grandchild, and an idle child switched off.
// Per object: the walk, each component's onDisable and the collider leaving the physics lists.
static void BM_SwitchOffCrowd(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& root = rt.createObject("Pickup");
        root.addComponent<Counter>();
        root.addComponent<SphereCollider>()->isTrigger = true;
        GameObject& shown = rt.createObject("Shown");
        shown.transform().setParent(&root.transform());
        shown.addComponent<Still>();
        shown.addComponent<Still>();
        GameObject& face = rt.createObject("Face");
        face.transform().setParent(&shown.transform());
        face.addComponent<Still>();
        GameObject& idle = rt.createObject("Idle");
        idle.transform().setParent(&root.transform());
        idle.addComponent<Still>();
        idle.setActive(false);
        crowd.push_back(&root);
    }
    rt.tick(1.0f / 60);
    for (auto _ : state) {
        for (GameObject* o : crowd) o->setActive(false);
        state.PauseTiming();
        for (GameObject* o : crowd) o->setActive(true);
        rt.tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SwitchOffCrowd)->Arg(3000)->Unit(benchmark::kMicrosecond);
