// Restarting a level: the shipped placeholder level, loaded and built again once it has been read.
#include <benchmark/benchmark.h>

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"

using namespace velmora;

static void BM_LevelLoad(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    registerPlatformTypes(rt.registry());
    registerGameTypes(rt.registry());
    rt.assets().setRoot(VELMORA_ASSETS_DIR);
    // One untimed load and tick come first, so the timed passes replace a level that is already
    // up.
    rt.loadScene("Level 1");
    rt.tick(1.0f / 60);
    // Without the level the loop would time something else, so the run is marked as skipped and
    // ends here.
    if (rt.activeScene().name() != "Level 1") {
        state.SkipWithError("Level 1 did not load");
        return;
    }
    for (auto _ : state) {
        rt.loadScene("Level 1");
        rt.tick(1.0f / 60);
    }
    // Root objects only: children below them are not in this figure.
    state.counters["objects"] = static_cast<double>(rt.activeScene().rootObjects().size());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);
