#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace velmora::app {

double cpuClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    const size_t index = std::clamp<size_t>(rank, 1, values.size()) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

void FrameStats::begin() {
    _wallStart = std::chrono::steady_clock::now();
    _cpuStart = cpuClockMs(CLOCK_THREAD_CPUTIME_ID);
    if (!_started) _lastProcess = cpuClockMs(CLOCK_PROCESS_CPUTIME_ID);
    _started = true;
}

void FrameStats::end() {
    _inFlightStart = _wallStart;
    _inFlightCpu = cpuClockMs(CLOCK_THREAD_CPUTIME_ID) - _cpuStart;
    _inFlight = true;
}

void FrameStats::presented(const DrawnFrame& drawn) {
    if (!_inFlight) return;
    _inFlight = false;
    const auto ms = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    add(ms(drawn.presentedAt - _inFlightStart), _inFlightCpu, drawn.processCpuMs - _lastProcess, drawn.renderCpuMs);
    if (_presentedOnce) _interval.back() = ms(drawn.presentedAt - _lastPresented);
    _presentedOnce = true;
    _lastPresented = drawn.presentedAt;
    _lastProcess = drawn.processCpuMs;
    countDrawn(drawn.triangles, drawn.drawCalls);
}

void FrameStats::add(double wallMs, double threadMs, double processMs, double renderMs) {
    _wall.push_back(wallMs);
    _cpu.push_back(threadMs);
    _process.push_back(processMs);
    _render.push_back(renderMs);
    _interval.push_back(wallMs);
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
    char line[640];
    std::snprintf(
        line, sizeof line,
        "velmora: frame stats over %zu frames: frame time p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
        "main-thread CPU per frame p50 %.2f ms, p99 %.2f ms; all threads' CPU per frame p50 %.2f ms; "
        "per drawn frame %.0f triangles in %.0f draw calls; render-thread CPU per frame p50 %.2f ms, p99 %.2f ms; "
        "presented every p50 %.2f ms, p99 %.2f ms\n",
        _wall.size(), percentile(_wall, 0.5), percentile(_wall, 0.99),
        _wall.empty() ? 0.0 : *std::max_element(_wall.begin(), _wall.end()), percentile(_cpu, 0.5),
        percentile(_cpu, 0.99), percentile(_process, 0.5), mean(_triangles), mean(_drawCalls), percentile(_render, 0.5),
        percentile(_render, 0.99), percentile(_interval, 0.5), percentile(_interval, 0.99));
    return line;
}

}  // namespace velmora::app
