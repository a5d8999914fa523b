// What the frame's thread pays for a crowded frame's saves: 3,000 coins taken in one frame, each
// a change of the progress record stored at once, with the store on disk and its commits on the
// writer thread, as in the game. The time is the frame's 3,000 saves (items: one save); the
// commits they ask for are waited for between iterations, outside the time.
// `first_frame_allocs_per_save` is what the first crowded frame's thread allocates per save.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "run/QuilletSaveController.h"

namespace velmora {
namespace {

constexpr int SAVES_PER_FRAME = 3000;

void BM_CrowdedFrameSaves(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::current_path() /
                                      ("velmora-save-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        Runtime rt;
        rt.log().setEcho(false);
        rt.setStore(KeyValueStore::openFile(dir / STORE_FILE_NAME, nullptr, KeyValueStore::CommitThread::Writer));
        QuilletSaveController save;
        rt.store().flush();
        double firstFrameAllocations = -1;
        for (auto _ : state) {
            const uint64_t before = bench::thisThreadAllocationCount();
            for (int i = 0; i < SAVES_PER_FRAME; ++i) save.addCoins(1);
            if (firstFrameAllocations < 0)
                firstFrameAllocations = static_cast<double>(bench::thisThreadAllocationCount() - before);
            state.PauseTiming();
            rt.store().flush();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * SAVES_PER_FRAME);
        // What the frame's thread allocates in the first crowded frame, per save.
        state.counters["first_frame_allocs_per_save"] = firstFrameAllocations / SAVES_PER_FRAME;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora

BENCHMARK(velmora::BM_CrowdedFrameSaves)->Unit(benchmark::kMillisecond)->Iterations(20);
