// Type lookups and the frame read. The first finds the 10 components of one type among 10,000
// objects that carry three other types; the second reads one drawn frame of the shipped Level 2
// (three seconds into the run) out of the runtime, without drawing it. Run from the repository
// root (the level is read from ./assets, or $VELMORA_ASSETS).
#include <benchmark/benchmark.h>

#include "GameRuntime.h"
#include "app/SceneReader.h"
#include "app/render/FrameScene.h"
#include "player/PlayerController.h"

using namespace velmora;

namespace {

class Filler final : public Component {};
class Spare final : public Component {};
class Other final : public Component {};
class Wanted final : public Component {};

constexpr int OBJECTS = 10000;
constexpr int WANTED = 10;

void fillWorld(Runtime& rt) {
    rt.log().setEcho(false);
    for (int i = 0; i < OBJECTS; ++i) {
        GameObject& o = rt.createObject("o");
        o.addComponent<Filler>();
        o.addComponent<Spare>();
        o.addComponent<Other>();
        // The wanted ones come last in each thousand: a search cannot stop early by luck.
        if (i % (OBJECTS / WANTED) == OBJECTS / WANTED - 1) o.addComponent<Wanted>();
    }
    rt.tick(1.0f / 60);
}

void BM_FindTenAmongTenThousand(benchmark::State& state) {
    Runtime rt;
    fillWorld(rt);
    for (auto _ : state) {
        auto found = rt.findObjectsOfType<Wanted>();
        if (found.size() != WANTED) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_FindTenAmongTenThousand)->Unit(benchmark::kMicrosecond);

void BM_FirstOfTypeAmongTenThousand(benchmark::State& state) {
    Runtime rt;
    fillWorld(rt);
    for (auto _ : state) benchmark::DoNotOptimize(rt.findObjectOfType<Wanted>().get());
}
BENCHMARK(BM_FirstOfTypeAmongTenThousand)->Unit(benchmark::kMicrosecond);

void BM_ReadLevelFrame(benchmark::State& state) {
    Runtime rt;
    bench::setUpGameRuntime(rt);
    rt.loadScene("Level 2");
    rt.tick(1.0f / 60);
    Ref<PlayerController> player = rt.findObjectOfType<PlayerController>();
    if (!player) {
        state.SkipWithError("Level 2 has no character (run from the repository root)");
        return;
    }
    player->startPlay();
    for (int i = 0; i < 180; ++i) rt.tick(1.0f / 60);
    app::FrameScene frame;
    for (auto _ : state) {
        app::readFrame(rt, frame);
        benchmark::DoNotOptimize(frame.primitives.data());
    }
    state.counters["primitives"] = static_cast<double>(frame.primitives.size());
}
BENCHMARK(BM_ReadLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
