// One tick of a level with N placed track objects (gate pairs, colour tools, money, tubes) and the
// real character running through them, with the heap allocations per tick. Run from the repository
// root (prefabs are read from ./assets, or $VELMORA_ASSETS).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "AllocCounter.h"
#include "GameRuntime.h"

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "player/PlayerController.h"

namespace velmora {
namespace {

constexpr float STEP = 1.0f / 60;

// The character, its cameras and `count` objects 4 units apart, cycling through the kinds.
std::string trackScene(int count) {
    static const char* const KINDS[] = {"LengthGates", "Tool", "Money", "Tube"};
    std::string objects = R"({"id": "camera", "components": [{"type": "Camera", "fields": {"isMain": true}},
        {"type": "CameraBrain"}]},
        {"id": "player", "prefab": "Player", "overrides": {"player": {"components": {"PlayerController":
            {"fields": {"_cameraController": "cameras"}}}}}},
        {"id": "cameras", "prefab": "RunCameras", "overrides": {"first": {"components": {"VirtualCamera":
            {"fields": {"follow": "player"}}}}}})";
    for (int i = 0; i < count; ++i) {
        const float x = (i % 3 - 1) * 1.3f;
        objects += R"(, {"id": "o)" + std::to_string(i) + R"(", "prefab": ")" + KINDS[i % 4] + R"(", "position": [)" +
                   std::to_string(i % 4 == 1 ? x : 0.0f) + ", " + (i % 4 == 2 ? "1.2" : "0") + ", " +
                   std::to_string(20 + 4 * i) + "]}";
    }
    return R"({"objects": [)" + objects + "]}";
}

void BM_TrackFrame(benchmark::State& state) {
    Runtime rt;
    bench::setUpGameRuntime(rt);
    rt.assets().addSceneText("Track", trackScene(static_cast<int>(state.range(0))));
    rt.loadScene("Track");
    rt.tick(STEP);
    Ref<PlayerController> player = rt.findObjectOfType<PlayerController>();
    if (!player) {
        state.SkipWithError("the track has no character (run from the repository root)");
        return;
    }
    player->startPlay();
    // Warm up: lists, pools and the physics pair set reach their working size.
    for (int i = 0; i < 240; ++i) rt.tick(STEP);
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) rt.tick(STEP);
    state.counters["allocs_per_tick"] = bench::allocationsPerIteration(before, state);
    state.counters["z"] = player->transform().position().z;
}
// 6000 ticks take the character along the whole 800-unit track; /0 is the bare character, so the
// difference is what the track objects cost.
BENCHMARK(BM_TrackFrame)->Arg(0)->Arg(200)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
