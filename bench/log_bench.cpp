// A crowded frame's log lines echoed to standard error (3,000, one per coin taken): /1 as a frame
// logs them, held and written together when it ends; /0 each written at once, as lines outside a
// frame are. Run with standard error sent where the game's goes (a file, a terminal).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/LogEcho.h"

namespace {

constexpr int LINES_PER_FRAME = 3000;

void BM_LogEchoFrame(benchmark::State& state) {
    velmora::Log log;
    log.setCapacity(LINES_PER_FRAME);
    const std::string line = "Player enter trigger: Pickup";
    for (auto _ : state) {
        std::optional<velmora::LogEcho::FrameHold> frame;
        if (state.range(0)) frame.emplace();
        for (int i = 0; i < LINES_PER_FRAME; ++i) log.info(line);
    }
    state.SetItemsProcessed(state.iterations() * LINES_PER_FRAME);
}

}  // namespace

BENCHMARK(BM_LogEchoFrame)->ArgName("held")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
