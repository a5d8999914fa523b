#include <gtest/gtest.h>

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
