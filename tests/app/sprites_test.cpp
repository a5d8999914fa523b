#include <gtest/gtest.h>

#include "app/SceneReader.h"
#include "app/ScreenPulse.h"
#include "app/render/Sprites.h"
#include "platform/services/Joystick.h"
#include "run/CoinsUI.h"
#include "run/RunFixture.h"

using namespace velmora;
using namespace velmora::app;

// Every square picture sits inside its square with clear corners, so none reads as a square.
TEST(Sprites, EveryIconIsShapedWithClearCorners) {
    for (const std::string& name : spriteNames()) {
        if (name == EDGE_GLOW_SPRITE) continue;
        SCOPED_TRACE(name);
        const SpriteImage image = generateSprite(name);
        ASSERT_EQ(image.width, SPRITE_SIZE);
        ASSERT_EQ(image.height, SPRITE_SIZE);
        const int last = SPRITE_SIZE - 1;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
            EXPECT_EQ(image.at(x, y).a, 0.0f) << "corner " << x << "," << y;
        float most = 0;
        for (const Color& c : image.pixels) most = std::max(most, c.a);
        EXPECT_GT(most, 0.8f) << "something shows";
    }
    EXPECT_TRUE(generateSprite("no such picture").empty());
}

TEST(Sprites, CoinIsAGoldDiscWithADarkerRim) {
    const SpriteImage coin = generateSprite("coin");
    const int mid = SPRITE_SIZE / 2;
    const Color centre = coin.at(mid, mid);
    EXPECT_EQ(centre.a, 1.0f);
    EXPECT_GT(centre.r, 0.9f) << "gold: strong red and green, little blue";
    EXPECT_GT(centre.g, 0.6f);
    EXPECT_LT(centre.b, 0.6f);
    // Round: the same distance from the centre is covered straight across and clear on the diagonal.
    const int r = static_cast<int>(0.93f * mid);
    EXPECT_EQ(coin.at(mid - r, mid).a, 1.0f);
    EXPECT_EQ(coin.at(mid - r, mid - r).a, 0.0f);
    const Color rim = coin.at(mid, mid + static_cast<int>(0.8f * mid));
    EXPECT_LT(rim.r + rim.g + rim.b, centre.r + centre.g + centre.b) << "the lower rim is in shade";
}

// The glow keeps the middle of the screen clear, whatever the pulse: at most a quarter opaque there.
TEST(Sprites, EdgeGlowIsStrongAtTheEdgesAndClearInTheMiddle) {
    const SpriteImage glow = generateSprite(EDGE_GLOW_SPRITE);
    ASSERT_EQ(glow.width, GLOW_WIDTH);
    ASSERT_EQ(glow.height, GLOW_HEIGHT);
    EXPECT_GT(glow.at(0, GLOW_HEIGHT / 2).a, 0.8f);
    EXPECT_GT(glow.at(GLOW_WIDTH / 2, GLOW_HEIGHT - 1).a, 0.8f);
    float before = 1;
    for (int x = 0; x <= GLOW_WIDTH / 2; ++x) {
        const float a = glow.at(x, GLOW_HEIGHT / 2).a;
        EXPECT_LE(a, before) << "fades inward, column " << x;
        before = a;
    }
    const float centre = glow.at(GLOW_WIDTH / 2, GLOW_HEIGHT / 2).a;
    for (HapticKind kind : {HapticKind::Light, HapticKind::Medium, HapticKind::Success, HapticKind::Failure}) {
        FrameScene frame;
        addScreenPulse({{kind, 5}}, 5, frame);
        ASSERT_EQ(frame.ui.size(), 1u);
        EXPECT_LE(frame.ui[0].rect.color.a * centre, 0.25f);
    }
}

namespace {

class AppIconsInPlay : public test::RunTest {
protected:
    // The items drawn with `sprite` this frame.
    std::vector<UiItem> items(const std::string& sprite) {
        FrameScene frame;
        readFrame(*game().rt, frame);
        std::vector<UiItem> found;
        for (const UiItem& i : frame.ui)
            if (i.hasRect && i.sprite == sprite) found.push_back(i);
        return found;
    }
    std::vector<UiRect> drawn(const std::string& sprite) {
        std::vector<UiRect> rects;
        for (const UiItem& i : items(sprite)) rects.push_back(i.rect);
        return rects;
    }
};

}  // namespace

TEST_F(AppIconsInPlay, RingAndKnobShowOnlyUnderAFingerWhereItWentDown) {
    test::Game& g = launch();
    g.tapPlay();
    g.step(5);
    auto stick = g.rt->findObjectOfType<Joystick>();
    ASSERT_TRUE(stick && stick->isActiveAndEnabled()) << "the run has its joystick";
    EXPECT_TRUE(drawn("ring").empty()) << "nothing drawn with no finger down";
    EXPECT_TRUE(drawn("knob").empty());

    const Vector2 at{300, 420};
    g.press(at);
    auto ring = drawn("ring"), knob = drawn("knob");
    ASSERT_EQ(ring.size(), 1u);
    ASSERT_EQ(knob.size(), 1u);
    EXPECT_NEAR(ring[0].center.x, at.x, 1);
    EXPECT_NEAR(ring[0].center.y, at.y, 1);
    g.moveTo({400, 420});
    EXPECT_GT(drawn("knob")[0].center.x, at.x + 50) << "the knob follows the finger";
    EXPECT_NEAR(drawn("ring")[0].center.x, at.x, 1) << "the ring stays where the finger went down";

    g.release({400, 420});
    EXPECT_TRUE(drawn("ring").empty());
    EXPECT_TRUE(stick->isActiveAndEnabled()) << "the joystick itself stays active";
}

TEST_F(AppIconsInPlay, OnlyCoinsFlyingToTheCounterPassUnderTheWorldsLabelsUntilTheyReachIt) {
    test::Game& g = launch();
    auto counter = g.rt->findObjectOfType<CoinsUI>();
    ASSERT_TRUE(counter);
    auto under = [&] {
        int n = 0;
        for (const UiItem& i : items("coin")) n += i.underWorldLabels;
        return n;
    };
    EXPECT_EQ(under(), 0) << "the counter's own icon stays on top";
    counter->HandleCoinCollected(Ref<Transform>(&counter->transform()), 5);
    EXPECT_EQ(under(), 1);
    g.step(static_cast<int>(counter->flyTime * 60) - 4);
    ASSERT_EQ(items("coin").size(), 2u) << "still flying";
    EXPECT_EQ(under(), 0) << "over the counter's panel it goes on top, into the icon";
}
