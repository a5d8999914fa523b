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
    ASSERT_EQ(fresh.size(), 4u) << "one strip along each edge";
    for (const UiItem& i : fresh) {
        EXPECT_TRUE(i.hasRect);
        EXPECT_GT(i.rect.color.r, i.rect.color.g) << "failure glows red";
    }
    auto fading = glow({{HapticKind::Failure, 10}}, 10 + PULSE_FRAMES / 2);
    ASSERT_EQ(fading.size(), 4u);
    EXPECT_LT(fading[0].rect.color.a, fresh[0].rect.color.a);
    EXPECT_TRUE(glow({{HapticKind::Failure, 10}}, 10 + PULSE_FRAMES).empty());

    // The newest pulse decides the colour.
    auto latest = glow({{HapticKind::Failure, 9}, {HapticKind::Success, 10}}, 10);
    ASSERT_EQ(latest.size(), 4u);
    EXPECT_GT(latest[0].rect.color.g, latest[0].rect.color.r) << "success glows green";
    EXPECT_LT(glow({{HapticKind::Light, 10}}, 10)[0].rect.color.a,
              glow({{HapticKind::Medium, 10}}, 10)[0].rect.color.a);
}
