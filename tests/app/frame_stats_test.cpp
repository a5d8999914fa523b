#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/FrameStats.h"
#include "app/TimeHistogram.h"

using namespace velmora::app;

namespace {

// The number that follows `label` in a summary line.
double numberAfter(const std::string& line, const std::string& label) {
    const size_t at = line.find(label);
    return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + label.size(), nullptr);
}

}  // namespace

TEST(AppTimeHistogram, PercentilesAreNearestRank) {
    TimeHistogram times;
    EXPECT_DOUBLE_EQ(times.percentile(0.5), 0);
    EXPECT_DOUBLE_EQ(times.max(), 0);
    for (int i = 100; i >= 1; --i) times.add(i);
    EXPECT_DOUBLE_EQ(times.percentile(0.5), 50);
    EXPECT_DOUBLE_EQ(times.percentile(0.99), 99);
    EXPECT_DOUBLE_EQ(times.percentile(1.0), 100);
    EXPECT_DOUBLE_EQ(times.percentile(0), 1);
    TimeHistogram one;
    one.add(7);
    EXPECT_DOUBLE_EQ(one.percentile(0.99), 7);
}

TEST(AppTimeHistogram, ATimeReadsBackToItsStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double added, within;   // read back within this of `added`
        double expected;        // NaN: `added` itself
    } cases[] = {
        {0.004, 0, 0},                 // rounds to the nearest 0.01 ms
        {0.006, 0, 0.01},
        {9.9, 1e-9, nan},
        {163.83, 1e-9, nan},           // the last exact step
        {163.84, 0.02, nan},           // above, a bucket spans under 1/8192 of its time
        {250.37, 250.37 / 8192, nan},
        {12345.678, 12345.678 / 8192, nan},
        {-3, 0, 0},                    // a clock that went back counts as nothing
        {nan, 0, 0},
        {1e300, TimeHistogram::MAX_MS / 8192, TimeHistogram::MAX_MS},
    };
    for (const auto& c : cases) {
        TimeHistogram times;
        times.add(c.added);
        const double expected = std::isnan(c.expected) ? c.added : c.expected;
        EXPECT_NEAR(times.percentile(0.5), expected, c.within) << c.added;
        // Never read back longer than it was (but for the rounding to the nearest step).
        const double kept = std::isnan(c.added) ? 0 : std::clamp(c.added, 0.0, TimeHistogram::MAX_MS);
        EXPECT_LE(times.percentile(0.5), kept + TimeHistogram::STEP_MS / 2) << c.added;
    }
}

TEST(AppTimeHistogram, AMillionFramesTakeNoMoreRoomThanTheLongestNeeds) {
    TimeHistogram times;
    for (int i = 0; i < 1'000'000; ++i) times.add(static_cast<int>(i * 7919LL % 5000) * 0.01);   // 0 to 49.99 ms
    const size_t held = times.buckets();
    EXPECT_LE(held, 5000u);
    for (int i = 0; i < 1'000'000; ++i) times.add(static_cast<int>(i * 104729LL % 5000) * 0.01);
    EXPECT_EQ(times.buckets(), held);
    EXPECT_EQ(times.count(), 2'000'000u);
    EXPECT_DOUBLE_EQ(times.max(), 49.99);
    times.add(2500.5);   // a stall: far fewer buckets than the 250,050 steps up to it
    EXPECT_LT(times.buckets(), 250'050u / 4);
    EXPECT_DOUBLE_EQ(times.max(), 2500.5);
}

TEST(AppFrameStats, TheSummaryNamesThePercentiles) {
    FrameStats stats;
    for (int i = 1; i <= 100; ++i) stats.add(i, i / 10.0, i / 5.0);
    stats.countDrawn(1000, 10);
    stats.countDrawn(2001, 13);
    EXPECT_EQ(stats.frames(), 100u);
    const std::string line = stats.summary();
    EXPECT_NE(line.find("100 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("p50 50.00 ms, p99 99.00 ms, max 100.00 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("CPU per frame p50 5.00 ms, p99 9.90 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("all threads' CPU per frame p50 10.00 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("per drawn frame 1500 triangles in 12 draw calls"), std::string::npos) << line;
}

// A frame counts once it is presented, with the render thread's figures of that frame; a present
// with no frame handed over counts nothing.
TEST(AppFrameStats, AFrameCountsWhenPresentedWithWhatTheRenderThreadDidForIt) {
    FrameStats stats;
    stats.presented(DrawnFrame{99, 99, 99, 0, std::chrono::steady_clock::now()});
    const auto before = std::chrono::steady_clock::now();
    stats.begin();
    stats.end();
    const auto now = std::chrono::steady_clock::now();
    // The tick began somewhere in between: a loaded machine may have paused the test there.
    const double pausedMs = std::chrono::duration<double, std::milli>(now - before).count();
    EXPECT_EQ(stats.frames(), 0u) << "handed over, not yet presented";
    stats.presented(DrawnFrame{700, 3, 1.5, 1e12, now + std::chrono::seconds(5)});
    stats.presented(DrawnFrame{99, 99, 99, 2e12, now + std::chrono::seconds(6)});
    EXPECT_EQ(stats.frames(), 1u);
    // The next frame's tick ran while this one was drawn: it is timed from its own tick, and the
    // frame rate from one present to the next.
    stats.begin();
    stats.end();
    stats.presented(DrawnFrame{700, 3, 1.5, 1e12, now + std::chrono::seconds(7)});
    EXPECT_EQ(stats.frames(), 2u);
    const std::string line = stats.summary();
    EXPECT_NE(line.find("per drawn frame 700 triangles in 3 draw calls"), std::string::npos) << line;
    EXPECT_NE(line.find("render-thread CPU per frame p50 1.50 ms, p99 1.50 ms"), std::string::npos) << line;
    // From the start of the tick until the present, not until the hand-over.
    const double frameTime = numberAfter(line, "frame time p50 ");
    EXPECT_GE(frameTime, 5000 - 5000.0 / 4096) << line;
    EXPECT_LE(frameTime, 5000 + pausedMs + 5000.0 / 4096) << line;
    EXPECT_NEAR(numberAfter(line, "presented every p50 "), 2000, 2000.0 / 4096) << line;
}
