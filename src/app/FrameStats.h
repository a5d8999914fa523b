#pragma once
// What each drawn frame cost: its wall time (from the start of the tick to the frame handed over),
// the main thread's CPU time and the whole process's (with the GL driver's own threads) over the
// same span, summarised at exit as percentiles, with the triangles and draw calls a drawn frame sent.
// The times are counted in histograms, so a run of any length measures in the same memory.
//
//   FrameStats stats;
//   stats.begin();
//   ...tick, draw, present...
//   stats.end();
//   std::fputs(stats.summary().c_str(), stdout);

#include <chrono>
#include <string>

#include "app/TimeHistogram.h"

namespace velmora::app {

class FrameStats {
public:
    void begin();
    void end();
    // Adds a frame measured elsewhere (milliseconds).
    void add(double wallMs, double cpuMs, double processCpuMs);
    // What a drawn frame sent to the graphics card.
    void countDrawn(int triangles, int drawCalls);
    size_t frames() const { return _wall.count(); }
    // One line: p50/p99/max of the frame time, p50/p99 of the main thread's CPU per frame and the
    // p50 of all threads' CPU, and the mean triangles and draw calls of a drawn frame.
    std::string summary() const;

private:
    std::chrono::steady_clock::time_point _wallStart;
    double _cpuStart = 0, _processStart = 0;
    TimeHistogram _wall, _cpu, _process;
    long long _triangles = 0, _drawCalls = 0;
    size_t _drawn = 0;
};

}  // namespace velmora::app
