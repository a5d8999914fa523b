#include <gtest/gtest.h>

#include "app/FrameLoop.h"

using namespace velmora::app;

TEST(AppFrameLoop, RunsUntilTheFrameSaysStop) {
    int calls = 0;
    runFrameLoop([&] { return ++calls < 5; });
    EXPECT_EQ(calls, 5);
}

// A gap from a hidden tab must not come back as one huge step that jumps the run past what lies ahead.
TEST(AppFrameLoop, BrowserStepIsRealTimeUntilTheGapMeansAHiddenTab) {
    struct Case {
        float elapsed;
        int frameRate;
        float expected;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 60, 1.0f / 60.0f},   // a normal frame
        {0.05f, 60, 0.05f},                 // a slow frame still counts as played
        {BROWSER_MAX_GAP, 60, BROWSER_MAX_GAP},
        {BROWSER_MAX_GAP + 0.01f, 60, 1.0f / 60.0f},
        {30.0f, 30, 1.0f / 30.0f},          // back after half a minute in the background
        {0.0f, 60, 1.0f / 60.0f},           // two callbacks on one clock reading
        {-0.01f, 60, 1.0f / 60.0f},
        {10.0f, 0, 1.0f},                   // no frame rate: no division by zero
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(browserFrameStep(c.elapsed, c.frameRate), c.expected) << c.elapsed << " s at " << c.frameRate;
}
