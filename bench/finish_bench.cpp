// The whole finish, from the starter's contact to the shop opening, on the shipped boot scene and
// finish and shop prefabs. Run from the repository root (assets from ./assets, or $VELMORA_ASSETS).
#include <benchmark/benchmark.h>

#include "GameRuntime.h"

#include <memory>

#include "finish/FinishStarter.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora {
namespace {

constexpr float STEP = 1.0f / 60.0f;

// A level holding only what the finish needs: a camera, the braid's spring bones with their end
// 5.5 units up (the third mark), the finish and the shop.
constexpr const char* FINISH_LEVEL = R"({"objects": [
  {"id": "camera", "components": [{"type": "Camera", "fields": {"isMain": true}}, {"type": "CameraBrain"}]},
  {"id": "braid", "components": [{"type": "SpringBone", "fields": {"gravityPower": 1}}]},
  {"id": "braidEnd", "name": "BraidEnd", "position": [0, 5.5, 0]},
  {"id": "finish", "prefab": "Finish", "overrides": {"controller": {"components": {"FinishController": {"fields": {
      "_shopCanvas": "shop/canvas", "_shop": "shop/canvas"}}}}}},
  {"id": "shop", "prefab": "Shop", "overrides": {"canvas": {"components": {"ShopUIController": {"fields": {
      "_cameraController": "finish/shopCams"}}}}}}
]})";

std::unique_ptr<Runtime> launchFinishLevel() {
    auto rt = std::make_unique<Runtime>();
    bench::setUpGameRuntime(*rt);
    rt->setStore(KeyValueStore::openMemory());
    rt->assets().addSceneText("Level 1", FINISH_LEVEL);
    rt->loadScene("Boot");
    for (int i = 0; i < 3; ++i) rt->tick(STEP);
    return rt;
}

void BM_FinishPayout(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Runtime> rt = launchFinishLevel();
        GameObject* starter = rt->find("Finish Starter");
        GameObject* braidEnd = rt->find("BraidEnd");
        if (!starter || !braidEnd) {
            state.SkipWithError("the finish level did not load (run from the repository root)");
            break;
        }
        state.ResumeTiming();
        starter->getComponent<FinishStarter>()->startFinish(braidEnd->transform());
        frames = 0;
        while (!rt->find("Shop Canvas") && frames < 2000) {
            rt->tick(STEP);
            ++frames;
        }
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    // Simulated seconds per second of wall time: the speed-up over real time.
    state.counters["x_realtime"] = benchmark::Counter(frames * STEP * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FinishPayout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
