#include "app/FrameStats.h"

#include <cstdio>
#include <ctime>

namespace velmora::app {
namespace {

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void FrameStats::begin() {
    _wallStart = std::chrono::steady_clock::now();
    _cpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    _processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameStats::end() {
    add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _wallStart).count(),
        cpuMs(CLOCK_THREAD_CPUTIME_ID) - _cpuStart, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - _processStart);
}

void FrameStats::add(double wallMs, double threadMs, double processMs) {
    _wall.add(wallMs);
    _cpu.add(threadMs);
    _process.add(processMs);
}

void FrameStats::countDrawn(int triangles, int drawCalls) {
    _triangles += triangles;
    _drawCalls += drawCalls;
    ++_drawn;
}

std::string FrameStats::summary() const {
    const auto mean = [&](long long total) {
        return _drawn ? static_cast<double>(total) / static_cast<double>(_drawn) : 0.0;
    };
    char line[400];
    std::snprintf(line, sizeof line,
                  "velmora: frame stats over %zu frames: frame time p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
                  "main-thread CPU per frame p50 %.2f ms, p99 %.2f ms; all threads' CPU per frame p50 %.2f ms; "
                  "per drawn frame %.0f triangles in %.0f draw calls\n",
                  _wall.count(), _wall.percentile(0.5), _wall.percentile(0.99), _wall.max(), _cpu.percentile(0.5),
                  _cpu.percentile(0.99), _process.percentile(0.5), mean(_triangles), mean(_drawCalls));
    return line;
}

}  // namespace velmora::app
