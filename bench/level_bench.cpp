// A whole shipped level played by the autoplay, headless at the fixed step, from the level's load
// to the load of the next one: BM_PlayLevel/N plays "Level N" (a first launch for N = 1). The
// clock runs from the first frame after the load until the win is reported; the frame or two up
// to the next load count as frames, the building of the next scene does not. It reports the
// frames a level takes and `x_real_time`, game seconds played per wall second.
// Run from the repository root (assets from ./assets, or $VELMORA_ASSETS).
#include <benchmark/benchmark.h>

#include "GameRuntime.h"

#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora {
namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 60 * 180;

// Boot, with the saved level index at `number` - 1, up to the load of that level.
std::unique_ptr<Runtime> launchAt(int number, int& loads) {
    auto rt = std::make_unique<Runtime>();
    bench::setUpGameRuntime(*rt);
    rt->setStore(KeyValueStore::openMemory());
    if (number > 1) {
        rt->store().setString("BriskenSaves", R"({"levelIndex":)" + std::to_string(number - 1) +
                                                  R"(,"isTutorialNeeded":false,"coins":0})");
        rt->store().save();
    }
    rt->sceneLoaded.add([&loads](Scene& s) {
        if (s.name() != "Boot") ++loads;
    });
    rt->loadScene("Boot");
    for (int i = 0; i < MAX_FRAMES && loads == 0; ++i) rt->tick(STEP);
    return rt;
}

void BM_PlayLevel(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int loads = 0;
        std::unique_ptr<Runtime> rt = launchAt(number, loads);
        if (rt->activeScene().name() != "Level " + std::to_string(number)) {
            state.SkipWithError("the level did not load (run from the repository root)");
            break;
        }
        auto autoplay = std::make_unique<app::Autoplay>(*rt);
        state.ResumeTiming();
        int played = 0;
        auto& completions = rt->service<PublisherAnalytics>();
        auto won = [&completions] {
            for (const PublisherEvent& e : completions.events())
                if (e.kind == PublisherEventKind::LevelCompleted) return true;
            return false;
        };
        for (; !won() && played < MAX_FRAMES; ++played) {
            rt->tick(STEP);
            autoplay->afterTick();
        }
        state.PauseTiming();
        for (; loads < 2 && played < MAX_FRAMES; ++played) rt->tick(STEP);
        if (loads < 2) {
            state.SkipWithError("the autoplay did not finish the level");
            break;
        }
        frames += played;
        autoplay.reset();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = benchmark::Counter(frames * STEP, benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace velmora

BENCHMARK(velmora::BM_PlayLevel)->Arg(1)->Unit(benchmark::kMillisecond);
