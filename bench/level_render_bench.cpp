// Drawn frames of the shipped Level 2 from three seconds into the run on: each iteration ticks the
// game (the camera moves, labels change size), reads the frame out of the runtime (primitives, the
// braid's tubes, particles, labels, the UI) and software-renders it at 540 × 960, as the window
// does every frame; with Arg 1, with the scenery beside the track too. The goal is the frame
// budget, ≤ 8.3 ms. Run from the repository root (the
// level is read from ./assets, or $VELMORA_ASSETS).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "GameRuntime.h"
#include "app/SceneReader.h"
#include "app/SceneryHook.h"
#include "app/render/FrameScene.h"
#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "player/PlayerController.h"

namespace velmora::app {
namespace {

constexpr float STEP = 1.0f / 60;

void BM_LevelFrameDraw(benchmark::State& state) {
    SdlSession sdl(false);
    std::string error;
    auto target = openHeadless(540, 960, 0, error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    Runtime rt;
    bench::setUpGameRuntime(rt);
    rt.loadScene("Level 2");
    rt.tick(STEP);
    Ref<PlayerController> player = rt.findObjectOfType<PlayerController>();
    if (!player) {
        state.SkipWithError("Level 2 has no character (run from the repository root)");
        return;
    }
    player->startPlay();
    for (int i = 0; i < 180; ++i) rt.tick(STEP);
    Renderer renderer(*target, rt.log());
    FrameScene frame;
    SceneryHook scenery(rt);
    scenery.afterTick();
    const bool withScenery = state.range(0) != 0;
    for (auto _ : state) {
        rt.tick(STEP);
        readFrame(rt, frame);
        if (withScenery) scenery.addOverlay(frame);
        renderer.draw(frame);
        target->present();
    }
    state.counters["triangles"] = renderer.lastTriangleCount();
    state.counters["tubes"] = static_cast<double>(frame.tubes.size());
    state.counters["labels"] = static_cast<double>(frame.labels.size());
    state.counters["primitives"] = static_cast<double>(frame.primitives.size());
    state.counters["scenery"] = static_cast<double>(frame.scenery.size());
}
BENCHMARK(BM_LevelFrameDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::app
