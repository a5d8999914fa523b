#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace velmora::app {
namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    const size_t index = std::clamp<size_t>(rank, 1, values.size()) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

void FrameStats::begin() {
    _wallStart = std::chrono::steady_clock::now();
    _cpuStart = threadCpuMs();
}

void FrameStats::end() {
    add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _wallStart).count(),
        threadCpuMs() - _cpuStart);
}

void FrameStats::add(double wallMs, double cpuMs) {
    _wall.push_back(wallMs);
    _cpu.push_back(cpuMs);
}

std::string FrameStats::summary() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "velmora: frame stats over %zu frames: frame time p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
                  "main-thread CPU per frame p50 %.2f ms, p99 %.2f ms\n",
                  _wall.size(), percentile(_wall, 0.5), percentile(_wall, 0.99),
                  _wall.empty() ? 0.0 : *std::max_element(_wall.begin(), _wall.end()), percentile(_cpu, 0.5),
                  percentile(_cpu, 0.99));
    return line;
}

}  // namespace velmora::app
