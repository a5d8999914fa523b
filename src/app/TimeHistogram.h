#pragma once
// Times in milliseconds kept as counts per step rather than one by one, so that a session of any
// length measures its frames in the same few kilobytes. Below EXACT_STEPS steps (164 ms) each
// 0.01 ms has its own count; above, a count covers a span under 1/8192 of its value.
//
//   TimeHistogram times;
//   times.add(16.4);
//   double p99 = times.percentile(0.99);

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::app {

class TimeHistogram {
public:
    // Negative times count as zero; times beyond MAX_MS as MAX_MS.
    void add(double ms);
    size_t count() const { return _count; }
    // The time below which `share` (0..1) of the times lie (nearest rank), to the step it was
    // counted in; 0 for none.
    double percentile(double share) const;
    // The longest time added, exactly; 0 for none.
    double max() const { return _max; }
    // Counts held: bounded by the longest time, whatever the number of times.
    size_t buckets() const { return _counts.size(); }

    static constexpr double STEP_MS = 0.01;
    static constexpr uint64_t EXACT_STEPS = 1 << 14;
    static constexpr double MAX_MS = 1e9;

private:
    std::vector<uint64_t> _counts;   // by bucket, grown to the longest time's
    size_t _count = 0;
    double _max = 0;
};

}  // namespace velmora::app
