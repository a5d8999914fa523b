/*
 * Joins the main thread's half of a frame with the half the render thread reports later, and feeds
 * both to the histograms that summary() reads. begin() and end() measure on the calling thread;
 * presented() completes the frame once it is on the screen. One slot holds the frame in flight, so
 * presented() for the frame before must run before end() fills the slot again.
 */
#include "app/FrameStats.h"

#include <cstdio>
#include <ctime>

namespace velmora::app {

double cpuClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void FrameStats::begin() {
    _wallStart = std::chrono::steady_clock::now();
    _cpuStart = cpuClockMs(CLOCK_THREAD_CPUTIME_ID);
    // Only the first begin() sets this baseline. From then on presented() moves it forward, so the
    // CPU spent between two presents is counted once even while ticks overlap draws.
    if (!_started) _lastProcess = cpuClockMs(CLOCK_PROCESS_CPUTIME_ID);
    _started = true;
}

void FrameStats::end() {
    // The copy frees _wallStart for the next begin(), which may run before this frame is
    // presented.
    _inFlightStart = _wallStart;
    // The clock counts the calling thread's CPU, so begin() and end() must run on the same thread.
    _inFlightCpu = cpuClockMs(CLOCK_THREAD_CPUTIME_ID) - _cpuStart;
    _inFlight = true;
}

void FrameStats::presented(const DrawnFrame& drawn) {
    if (!_inFlight) return;
    _inFlight = false;
    const auto ms = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const double wall = ms(drawn.presentedAt - _inFlightStart);
    // The first frame has no present before it: its interval is its own time.
    record(wall, _inFlightCpu, drawn.processCpuMs - _lastProcess, drawn.renderCpuMs,
           _presentedOnce ? ms(drawn.presentedAt - _lastPresented) : wall);
    _presentedOnce = true;
    _lastPresented = drawn.presentedAt;
    _lastProcess = drawn.processCpuMs;
    countDrawn(drawn.triangles, drawn.drawCalls);
}

// Counts no drawn frame: the means of triangles and draw calls move only through countDrawn().
void FrameStats::add(double wallMs, double threadMs, double processMs, double renderMs) {
    record(wallMs, threadMs, processMs, renderMs, wallMs);
}

void FrameStats::record(double wallMs, double threadMs, double processMs, double renderMs, double intervalMs) {
    _wall.add(wallMs);
    _cpu.add(threadMs);
    _process.add(processMs);
    _render.add(renderMs);
    _interval.add(intervalMs);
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
        _wall.count(), _wall.percentile(0.5), _wall.percentile(0.99), _wall.max(), _cpu.percentile(0.5),
        _cpu.percentile(0.99), _process.percentile(0.5), mean(_triangles), mean(_drawCalls), _render.percentile(0.5),
        _render.percentile(0.99), _interval.percentile(0.5), _interval.percentile(0.99));
    return line;
}

}  // namespace velmora::app
