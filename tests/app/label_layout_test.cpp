#include <gtest/gtest.h>

#include "app/render/LabelLayout.h"

using namespace velmora;
using namespace velmora::app;

// A label one unit tall straight ahead of the camera, nearer and nearer: hidden while a speck,
// fading in, fully shown at the sizes gates are read at, fading out before the camera reaches
// it, and never drawn taller than its cap, at either phone size alike.
TEST(AppLabelLayout, FarLabelsFadeInNearOnesFadeOutAndNoneGrowsPastTheCap) {
    enum Seen { HIDDEN, FADING, FULL };
    struct Case {
        float distance;
        Seen seen;
    };
    // A one-unit line at distance d is 0.866 / d of the screen's height (60° field of view).
    const Case cases[] = {
        {-5, HIDDEN}, {200, HIDDEN}, {100, HIDDEN},  {55, FADING}, {20, FULL},
        {12, FULL},   {8, FADING},   {7.5f, FADING}, {7, HIDDEN},  {0.5f, HIDDEN},
    };
    const CameraView camera;   // at the origin, looking along +Z with a 60° field of view
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        const Projector view(camera, width, height);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(height) + " high, " + std::to_string(c.distance) + " ahead");
            const WorldLabel label{{0, 0, c.distance}, "+20", 1, Color::white()};
            const auto at = placeLabel(view, label);
            if (c.seen == HIDDEN) {
                EXPECT_FALSE(at.has_value());
                continue;
            }
            ASSERT_TRUE(at.has_value());
            if (c.seen == FULL) {
                EXPECT_FLOAT_EQ(at->alpha, 1);
            } else {
                EXPECT_GT(at->alpha, 0);
                EXPECT_LT(at->alpha, 1);
            }
            EXPECT_LE(at->pixelHeight, LABEL_MAX_SHARE * static_cast<float>(height) + 0.01f);
            EXPECT_NEAR(at->center.x, width / 2.0f, 0.01f);
            EXPECT_NEAR(at->depth, c.distance, 1e-3f);
        }
    }
}

// A label's own transparency carries through, and a transparent one is not placed at all.
TEST(AppLabelLayout, OwnAlphaCarriesThrough) {
    const Projector view(CameraView{}, 540, 960);
    auto alphaOf = [&](float a) {
        const auto at = placeLabel(view, WorldLabel{{0, 0, 20}, "5", 1, Color{1, 1, 1, a}});
        return at ? at->alpha : -1.0f;
    };
    EXPECT_FLOAT_EQ(alphaOf(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf(0), -1);
}
