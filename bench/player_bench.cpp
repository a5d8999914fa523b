// One whole tick of the shipped Level 1 with the real character running: movement, the braid's
// spring bones, paint coverage under a brush, the cameras and a length change's tween and
// pull-back. Run from the repository root (the level is read from ./assets, or $VELMORA_ASSETS).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocCounter.h"
#include "GameRuntime.h"

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/input/Input.h"
#include "platform/paint/Paint.h"
#include "player/PlayerController.h"

namespace velmora {
namespace {

constexpr float STEP = 1.0f / 60;

void BM_PlayerRunFrame(benchmark::State& state) {
    Runtime rt;
    bench::setUpGameRuntime(rt);
    rt.loadScene("Level 1");
    rt.tick(STEP);
    Ref<PlayerController> player = rt.findObjectOfType<PlayerController>();
    if (!player) {
        state.SkipWithError("Level 1 has no character (run from the repository root)");
        return;
    }
    // A brush riding beside the character keeps the paint step busy.
    GameObject& brush = rt.createObject("Brush");
    brush.transform().setParent(&player->transform(), false);
    brush.transform().setLocalPosition({-1.5f, 1.5f, -1});
    brush.addComponent<PaintBrush>()->radius = 1;

    player->startPlay();
    InputService& input = rt.service<InputService>();
    input.pointerDown({540, 500});
    rt.tick(STEP);
    // Warm up: pools, lists and the first tweens reach their working size.
    for (int i = 0; i < 240; ++i) {
        input.pointerMove({540.0f + (i % 60 < 30 ? 150.0f : -150.0f), 500});
        if (i == 120) player->changeLength(30);
        rt.tick(STEP);
    }
    player->changeLength(20);
    int frame = 0;
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        // The finger swings the braid from side to side every half second.
        if (++frame % 30 == 0) input.pointerMove({540.0f + (frame % 60 == 0 ? 150.0f : -150.0f), 500});
        rt.tick(STEP);
    }
    state.counters["allocs_per_tick"] = bench::allocationsPerIteration(before, state);
}
BENCHMARK(BM_PlayerRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
