#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/FrameStats.h"

using namespace velmora::app;

TEST(AppFrameStats, PercentilesAreNearestRankAndTheSummaryNamesThem) {
    std::vector<double> values;
    for (int i = 100; i >= 1; --i) values.push_back(i);
    EXPECT_DOUBLE_EQ(percentile(values, 0.5), 50);
    EXPECT_DOUBLE_EQ(percentile(values, 0.99), 99);
    EXPECT_DOUBLE_EQ(percentile(values, 1.0), 100);
    EXPECT_DOUBLE_EQ(percentile({7}, 0.99), 7);
    EXPECT_DOUBLE_EQ(percentile({}, 0.5), 0);

    FrameStats stats;
    for (int i = 1; i <= 100; ++i) stats.add(i, i / 10.0, i / 5.0);
    stats.countDrawn(1000, 10);
    stats.countDrawn(2001, 13);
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
    stats.begin();
    stats.end();
    const auto now = std::chrono::steady_clock::now();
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
    EXPECT_NE(line.find("frame time p50 5000."), std::string::npos) << line;
    EXPECT_NE(line.find("presented every p50 2000."), std::string::npos) << line;
}
