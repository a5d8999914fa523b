/*
 * Counts times in buckets and reads percentiles back from the counts. add rounds a time to steps
 * and bucketOf picks its bucket; percentile walks the buckets upwards and stepsOf turns the one it
 * stops at back into a time, so the two mappings must stay inverse to each other.
 */
#include "app/TimeHistogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace velmora::app {
namespace {

constexpr uint64_t HALF = TimeHistogram::EXACT_STEPS / 2;
constexpr int EXACT_BITS = std::bit_width(TimeHistogram::EXACT_STEPS - 1);

// Steps below EXACT_STEPS are their own bucket; above, a bucket keeps the top EXACT_BITS bits of
// the step count, each doubling of the time adding HALF buckets.
size_t bucketOf(uint64_t steps) {
    if (steps < TimeHistogram::EXACT_STEPS) return static_cast<size_t>(steps);
    const int shift = std::bit_width(steps) - EXACT_BITS;
    // 20000 and 20001 steps both have shift 1 and land in 8192 + 10000 = 18192, which stepsOf
    // turns back into 20000, the bucket's lower end.
    return static_cast<size_t>(HALF * static_cast<uint64_t>(shift) + (steps >> shift));
}

uint64_t stepsOf(size_t bucket) {
    if (bucket < TimeHistogram::EXACT_STEPS) return bucket;
    const uint64_t shift = bucket / HALF - 1;
    return (bucket - HALF * shift) << shift;
}

}  // namespace

void TimeHistogram::add(double ms) {
    // NaN is caught first because clamp would let it through to llround.
    const double kept = std::isnan(ms) ? 0 : std::clamp(ms, 0.0, MAX_MS);
    const size_t bucket = bucketOf(static_cast<uint64_t>(std::llround(kept / STEP_MS)));
    if (bucket >= _counts.size()) _counts.resize(bucket + 1, 0);
    ++_counts[bucket];
    _max = std::max(_max, kept);
    ++_count;
}

double TimeHistogram::percentile(double share) const {
    if (_count == 0) return 0;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(_count)));
    // Half of 5 times gives rank 3; a share of 0 still asks for the first.
    const size_t wanted = std::clamp<size_t>(rank, 1, _count);
    size_t seen = 0;
    for (size_t bucket = 0; bucket < _counts.size(); ++bucket) {
        seen += _counts[bucket];
        if (seen >= wanted) return static_cast<double>(stepsOf(bucket)) * STEP_MS;
    }
    return _max;
}

}  // namespace velmora::app
