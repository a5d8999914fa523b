#pragma once
// What each drawn frame cost, summarised at exit as percentiles: its wall time (from the start of
// its tick until the render thread presented it, so a wait for the frame before counts), the main
// thread's CPU (from the start of the tick to the frame handed over), the render thread's CPU for
// drawing and presenting it, all threads' CPU (the GL driver's own workers too) between the frame
// before being presented and this one, the time from that present to this one (what sets the frame
// rate while the next tick overlaps the last draw), and the triangles and draw calls it sent.
// The times are counted in histograms, so a run of any length measures in the same memory.
//
//   FrameStats stats;
//   stats.begin();
//   ...tick, read the frame...
//   stats.presented(painter.finish());   // the frame before, if one is in flight
//   painter.submit(frame);
//   stats.end();
//   ...
//   stats.presented(painter.finish());
//   std::fputs(stats.summary().c_str(), stdout);

#include <chrono>
#include <ctime>
#include <string>

#include "app/TimeHistogram.h"

#include "app/render/RenderThread.h"

namespace velmora::app {

class FrameStats {
public:
    // The tick of a frame starts.
    void begin();
    // The main thread handed the frame over.
    void end();
    // The frame handed over last was presented; ignored when none is waiting.
    void presented(const DrawnFrame& drawn);
    // Adds a frame measured elsewhere (milliseconds), presented `wallMs` after the one before.
    void add(double wallMs, double cpuMs, double processCpuMs, double renderCpuMs = 0);
    // What a drawn frame sent to the graphics card.
    void countDrawn(int triangles, int drawCalls);
    size_t frames() const { return _wall.count(); }
    // One line: p50/p99/max of the frame time, p50/p99 of the main thread's CPU per frame and the
    // p50 of all threads' CPU, the mean triangles and draw calls of a drawn frame, and p50/p99 of
    // the render thread's CPU per frame and of the time between two presents.
    std::string summary() const;

private:
    void record(double wallMs, double cpuMs, double processCpuMs, double renderCpuMs, double intervalMs);

    std::chrono::steady_clock::time_point _wallStart, _inFlightStart;
    double _cpuStart = 0, _inFlightCpu = 0;
    bool _inFlight = false, _started = false, _presentedOnce = false;
    std::chrono::steady_clock::time_point _lastPresented;
    double _lastProcess = 0;   // all threads' CPU when the last frame was presented
    TimeHistogram _wall, _cpu, _process, _render, _interval;
    long long _triangles = 0, _drawCalls = 0;
    size_t _drawn = 0;
};

// A CPU clock (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID) in milliseconds.
double cpuClockMs(clockid_t clock);

}  // namespace velmora::app
