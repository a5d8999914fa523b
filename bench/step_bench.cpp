// The longest game step while a shipped level is played by the autoplay with the store on disk,
// as the game keeps it: BM_LevelStepOnDisk/N plays "Level N"; /0 plays Level 1 with 3,000 coins
// stacked on one spot (all taken, paid and saved in one frame). `max_step_ms` is the longest
// single tick (`at_frame` the frame it was); a commit that waited on a disk sync shows there. `max_step_cpu_ms` is
// the most CPU time the frame's thread spent in one tick, which a loaded machine's preemptions do not inflate. The
// store lives in a scratch directory under the working directory, so on the disk the game would use, not in memory,
// with analytics through its outbox. The second argument says where commits are made: 1 on the store's writer thread
// (as the game does), 0 in each save on the frame's thread.
#include <benchmark/benchmark.h>

#include "GameRuntime.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora {
namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 60 * 180;
constexpr int CROWD = 3000;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Level 1 with CROWD more coins where its first coin stands.
std::string crowdedLevel(const std::string& root) {
    std::ifstream in(std::filesystem::path(root) / "Scenes" / "Level 1.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json level = nlohmann::json::parse(text.str());
    nlohmann::json first;
    for (const auto& o : level["objects"])
        if (o.value("prefab", "") == "Money") {
            first = o;
            break;
        }
    for (int i = 0; i < CROWD; ++i) {
        nlohmann::json coin = first;
        coin["id"] = "crowd" + std::to_string(i);
        level["objects"].push_back(coin);
    }
    return level.dump();
}

void BM_LevelStepOnDisk(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    const auto commits = state.range(1) ? KeyValueStore::CommitThread::Writer : KeyValueStore::CommitThread::Caller;
    const std::filesystem::path dir = std::filesystem::current_path() /
                                      ("velmora-step-bench-" + std::to_string(::getpid()));
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        auto rt = std::make_unique<Runtime>();
        bench::setUpGameRuntime(*rt);
        if (number == 0) rt->assets().addSceneText("Level 1", crowdedLevel(rt->assets().root()));
        rt->setStore(KeyValueStore::openFile(dir / STORE_FILE_NAME, nullptr, commits));
        rt->service<AnalyticsJournal>().setDirectory(dir);
        rt->service<AnalyticsJournal>().useOutbox(rt->store());
        const int level = std::max(number, 1);
        if (level > 1) {
            rt->store().setString("BriskenSaves", R"({"levelIndex":)" + std::to_string(level - 1) +
                                                      R"(,"isTutorialNeeded":false,"coins":0})");
            rt->store().save();
        }
        int loads = 0;
        rt->sceneLoaded.add([&loads](Scene& s) {
            if (s.name() != "Boot") ++loads;
        });
        rt->loadScene("Boot");
        for (int i = 0; i < MAX_FRAMES && loads == 0; ++i) rt->tick(STEP);
        auto autoplay = std::make_unique<app::Autoplay>(*rt);
        for (int played = 0; loads < 2 && played < MAX_FRAMES; ++played) {
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = threadCpuMs();
            rt->tick(STEP);
            autoplay->afterTick();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (loads < 2) longestCpu = std::max(longestCpu, threadCpuMs() - startCpu);
            // The tick that builds the next level is a load, not a step of play.
            if (loads < 2 && ms > longest) {
                longest = ms;
                state.counters["at_frame"] = played;
            }
        }
        if (loads < 2) {
            state.SkipWithError("the autoplay did not finish the level (run from the repository root)");
            break;
        }
        autoplay.reset();
        rt.reset();
    }
    std::filesystem::remove_all(dir);
    state.counters["max_step_ms"] = longest;
    state.counters["max_step_cpu_ms"] = longestCpu;
}

}  // namespace
}  // namespace velmora

BENCHMARK(velmora::BM_LevelStepOnDisk)
    ->ArgsProduct({{1, 2, 3, 0}, {1, 0}})
    ->ArgNames({"level", "writer"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
