#include <gtest/gtest.h>

#include "app/FrameLoop.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace velmora::app;

namespace {

// A run that sets itself up, then plays frames until the fifth says stop, writing down each step;
// `throwAt` makes that frame throw, `failSetUp` ends the run before its first frame.
FrameLoop countedRun(std::vector<std::string>& steps, int throwAt, bool failSetUp) {
    int frames = 0;
    steps.push_back("set up");
    if (failSetUp) co_return 2;
    do {
        if (co_await FrameLoop::next()) steps.push_back("shown again");
        if (++frames == throwAt) throw std::runtime_error("frame " + std::to_string(frames));
        steps.push_back("frame " + std::to_string(frames));
    } while (frames < 5);
    co_return 7;
}

}  // namespace

TEST(AppFrameLoop, PlaysTheRunFrameByFrameToItsStatus) {
    std::vector<std::string> steps;
    FrameLoop loop = countedRun(steps, 0, false);
    // Set up at once, then one frame for each resumption.
    EXPECT_EQ(steps, std::vector<std::string>{"set up"});
    ASSERT_TRUE(loop.resume());
    loop.pageShownAgain();
    ASSERT_TRUE(loop.resume());
    EXPECT_EQ(steps, (std::vector<std::string>{"set up", "frame 1", "shown again", "frame 2"}));
    // Told once: the frame after it plays as any other.
    ASSERT_TRUE(loop.resume());
    EXPECT_EQ(steps.back(), "frame 3");
    EXPECT_EQ(play(std::move(loop)), 7);
    EXPECT_EQ(steps.back(), "frame 5");
    EXPECT_EQ(steps.size(), 7u);
}

TEST(AppFrameLoop, ARunThatStopsEarlyOrThrowsEndsThePlay) {
    std::vector<std::string> steps;
    EXPECT_EQ(play(countedRun(steps, 0, true)), 2);
    EXPECT_EQ(steps, std::vector<std::string>{"set up"});

    steps.clear();
    try {
        play(countedRun(steps, 3, false));
        ADD_FAILURE() << "what the frame threw was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "frame 3");
    }
    EXPECT_EQ(steps.back(), "frame 2");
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
