/*
 * Checks the glow that addScreenPulse adds to a frame's ui for a list of haptic pulses: a single
 * screen-wide item, coloured by the newest pulse and growing fainter with its age. The `glow`
 * helper starts each call from an empty frame, so what it returns came from that call alone.
 */
#include <gtest/gtest.h>

#include "app/ScreenPulse.h"

using namespace velmora;
using namespace velmora::app;

TEST(ScreenPulse, EdgesGlowInThePulsesColourAndFadeOut) {
    auto glow = [](std::vector<HapticPulse> pulses, int now) {
        FrameScene f;
        addScreenPulse(pulses, now, f);
        return f.ui;
    };
    EXPECT_TRUE(glow({}, 10).empty());

    auto fresh = glow({{HapticKind::Failure, 10}}, 10);
    ASSERT_EQ(fresh.size(), 1u) << "one glow round the whole screen";
    EXPECT_TRUE(fresh[0].hasRect);
    EXPECT_EQ(fresh[0].sprite, EDGE_GLOW_SPRITE);
    EXPECT_EQ(fresh[0].rect.size, (Vector2{LOGICAL_WIDTH, LOGICAL_HEIGHT}));
    EXPECT_GT(fresh[0].rect.color.r, fresh[0].rect.color.g) << "failure glows red";
    // Half way through, the glow is still there but weaker; at exactly PULSE_FRAMES old, checked
    // below, it is gone.
    auto fading = glow({{HapticKind::Failure, 10}}, 10 + PULSE_FRAMES / 2);
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_LT(fading[0].rect.color.a, fresh[0].rect.color.a);
    EXPECT_TRUE(glow({{HapticKind::Failure, 10}}, 10 + PULSE_FRAMES).empty());

    // The newest pulse decides the colour.
    auto latest = glow({{HapticKind::Failure, 9}, {HapticKind::Success, 10}}, 10);
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_GT(latest[0].rect.color.g, latest[0].rect.color.r) << "success glows green";
    EXPECT_LT(glow({{HapticKind::Light, 10}}, 10)[0].rect.color.a,
              glow({{HapticKind::Medium, 10}}, 10)[0].rect.color.a);
}
