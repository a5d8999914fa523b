/*
 * Checks the generated pictures and how they reach the screen. The first tests read texels
 * straight from generateSprite; the next ones find the clear middle of a picture and follow it
 * through spriteCell and spritePieces, which leave it out when drawing. The last ones run a real
 * game and read its frames to see when the joystick's pictures and the flying coins are shown, and
 * in which layer.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "app/SceneReader.h"
#include "app/ScreenPulse.h"
#include "app/render/SpritePieces.h"
#include "app/render/Sprites.h"
#include "platform/services/Joystick.h"
#include "run/CoinsUI.h"
#include "run/RunFixture.h"

using namespace velmora;
using namespace velmora::app;

// Every square picture sits inside its square with clear corners, so none reads as a square.
TEST(Sprites, EveryIconIsShapedWithClearCorners) {
    for (const std::string& name : spriteNames()) {
        // The glow has its own width and height and is strongest at its edges, so the rules for
        // square icons do not fit it; it has its own test below.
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
    // On the diagonal the same step in x and y lies 0.93 * 1.41, about 1.32 half sizes from the
    // centre, well outside the disc. A square picture would be opaque at both places.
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
    // Starts at full opacity, the most a texel can have, so the first column passes and each later
    // one is held against its neighbour further out.
    float before = 1;
    for (int x = 0; x <= GLOW_WIDTH / 2; ++x) {
        const float a = glow.at(x, GLOW_HEIGHT / 2).a;
        EXPECT_LE(a, before) << "fades inward, column " << x;
        before = a;
    }
    const float centre = glow.at(GLOW_WIDTH / 2, GLOW_HEIGHT / 2).a;
    for (HapticKind kind : {HapticKind::Light, HapticKind::Medium, HapticKind::Success, HapticKind::Failure}) {
        FrameScene frame;
        // The pulse begins on the very frame that is drawn, so the glow has not faded yet. Its
        // opacity on screen is the item's alpha times the picture's, hence the product below.
        addScreenPulse({{kind, 5}}, 5, frame);
        ASSERT_EQ(frame.ui.size(), 1u);
        EXPECT_LE(frame.ui[0].rect.color.a * centre, 0.25f);
    }
}

namespace {

bool allClear(const SpriteImage& image, TexelRect r) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (image.at(x, y).a * 255.0f >= 0.5f) return false;
    return true;
}

// A `size` square, opaque but for the texels `clear` lists.
SpriteImage squareWithHoles(int size, std::initializer_list<TexelRect> clear) {
    SpriteImage image{size, size, std::vector<Color>(static_cast<size_t>(size * size), Color{1, 1, 1, 1})};
    for (TexelRect r : clear)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) image.pixels[static_cast<size_t>(y * size + x)].a = 0;
    return image;
}

}  // namespace

TEST(Sprites, TheClearMiddleHoldsOnlyClearTexels) {
    struct Case {
        const char* name;
        SpriteImage image;
        TexelRect expected;
    };
    const Case cases[] = {
        {"opaque", squareWithHoles(5, {}), {}},
        {"only the middle texel", squareWithHoles(5, {{2, 2, 3, 3}}), {2, 2, 3, 3}},
        {"all clear", squareWithHoles(4, {{0, 0, 4, 4}}), {0, 0, 4, 4}},
        // The cross through the middle reaches further than the square hole: cut back to the square.
        {"a cross over a square", squareWithHoles(7, {{1, 3, 6, 4}, {3, 1, 4, 6}, {2, 2, 5, 5}}), {2, 2, 5, 5}},
        {"clear beside the middle only", squareWithHoles(5, {{0, 0, 2, 5}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TexelRect r = clearMiddle(c.image);
        EXPECT_EQ(std::tie(r.x0, r.y0, r.x1, r.y1),
                  std::tie(c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1));
    }
    // The real pictures are held only to the rule that what is left out must be clear. One without
    // a clear middle gives an empty rectangle and passes.
    for (const std::string& name : spriteNames()) {
        SCOPED_TRACE(name);
        const SpriteImage image = generateSprite(name);
        EXPECT_TRUE(allClear(image, clearMiddle(image)));
    }
    // The glow's clear middle reaches its glowing border on all four sides.
    const SpriteImage glow = generateSprite(EDGE_GLOW_SPRITE);
    const TexelRect r = clearMiddle(glow);
    // Must hold before the reads below, which step one texel outside the rectangle on each side.
    // As x1 and y1 are exclusive, they already name the first texel beyond it.
    ASSERT_FALSE(r.empty());
    EXPECT_GT(glow.at(r.x0 - 1, GLOW_HEIGHT / 2).a, 0);
    EXPECT_GT(glow.at(r.x1, GLOW_HEIGHT / 2).a, 0);
    EXPECT_GT(glow.at(GLOW_WIDTH / 2, r.y0 - 1).a, 0);
    EXPECT_GT(glow.at(GLOW_WIDTH / 2, r.y1).a, 0);
}

// Drawn at least at its size, a picture with a clear middle is drawn round it, each piece with the
// texture coordinates the whole rectangle has there, and the middle left out reads only clear texels.
TEST(Sprites, APictureWithAClearMiddleIsDrawnRoundIt) {
    const SpriteImage glow = generateSprite(EDGE_GLOW_SPRITE);
    const TexelRect clear = clearMiddle(glow);
    // A cell away from the texture's corner, with different spans in u and v, so that a forgotten
    // offset or swapped axes would show.
    const Vector2 uv0{0.25f, 0.125f}, uv1{0.5f, 0.625f};
    const SpriteCell cell = spriteCell(uv0, uv1, GLOW_WIDTH, GLOW_HEIGHT, clear);
    const float x = 10, y = 20, w = 1080, h = 1920;
    // The coordinates the whole rectangle would have at a screen point. Half way across, at px
    // 550, u is 0.25 + 0.25 * 0.5 = 0.375.
    auto uvAt = [&](float px, float py) {
        return Vector2{uv0.x + (uv1.x - uv0.x) * (px - x) / w, uv0.y + (uv1.y - uv0.y) * (py - y) / h};
    };
    const ScreenPieces pieces = spritePieces(x, y, w, h, cell);
    // A grid of three by three without its middle.
    ASSERT_EQ(pieces.count, 8);
    double area = 0;
    for (int i = 0; i < pieces.count; ++i) {
        const ScreenPiece& p = pieces.pieces[static_cast<size_t>(i)];
        area += double(p.x1 - p.x0) * (p.y1 - p.y0);
        for (auto [at, px, py] : {std::tuple{p.uv0, p.x0, p.y0}, std::tuple{p.uv1, p.x1, p.y1}}) {
            EXPECT_NEAR(at.x, uvAt(px, py).x, 1e-6);
            EXPECT_NEAR(at.y, uvAt(px, py).y, 1e-6);
        }
    }
    // The middle's corners, as texel positions (texel i's centre at i + 0.5), lie between the
    // centres of the first and last clear texels.
    const Vector2 m0{x + w * cell.clear0.x, y + h * cell.clear0.y}, m1{x + w * cell.clear1.x, y + h * cell.clear1.y};
    const float middleArea = (m1.x - m0.x) * (m1.y - m0.y);
    // The pieces must add up to the rectangle less its middle; a gap would make the sum too small
    // and an overlap too large.
    EXPECT_NEAR(area, double(w) * h - middleArea, 1);
    EXPECT_GT(middleArea, 0.5f * w * h) << "most of the screen is left out";
    // Turns a screen point back into a texel position. uv0 lies on the first texel's centre and
    // uv1 on the last one's, so the span is one texel less than the picture's size.
    auto texel = [&](float px, float py) {
        const Vector2 uv = uvAt(px, py);
        return Vector2{0.5f + (uv.x - uv0.x) / (uv1.x - uv0.x) * (GLOW_WIDTH - 1),
                       0.5f + (uv.y - uv0.y) / (uv1.y - uv0.y) * (GLOW_HEIGHT - 1)};
    };
    // For clear texels 10 to 19, x0 is 10 and x1 is 20, and the middle runs from 10.5 to 19.5. Any
    // wider, and smooth filtering would blend in a neighbour that is not clear, so the part left
    // out would have shown something.
    EXPECT_NEAR(texel(m0.x, m0.y).x, clear.x0 + 0.5f, 1e-3);
    EXPECT_NEAR(texel(m0.x, m0.y).y, clear.y0 + 0.5f, 1e-3);
    EXPECT_NEAR(texel(m1.x, m1.y).x, clear.x1 - 0.5f, 1e-3);
    EXPECT_NEAR(texel(m1.x, m1.y).y, clear.y1 - 0.5f, 1e-3);

    // Smaller than the picture (a mipmap level is read) or without a clear middle: drawn whole.
    for (const auto& [c, pw, ph] : {std::tuple{cell, GLOW_WIDTH - 1.0f, 500.0f},
                                    std::tuple{spriteCell(uv0, uv1, GLOW_WIDTH, GLOW_HEIGHT, {}), w, h},
                                    std::tuple{spriteCell(uv0, uv1, GLOW_WIDTH, GLOW_HEIGHT, {5, 5, 6, 6}), w, h}}) {
        // In the last case a single texel is clear: its centre is both the first and the last, so
        // the middle has no area and there is nothing to leave out.
        const ScreenPieces whole = spritePieces(x, y, pw, ph, c);
        ASSERT_EQ(whole.count, 1);
        const ScreenPiece& p = whole.pieces[0];
        EXPECT_EQ(std::make_tuple(p.x0, p.y0, p.x1, p.y1, p.uv0.x, p.uv1.y),
                  std::make_tuple(x, y, x + pw, y + ph, uv0.x, uv1.y));
    }
}

namespace {

// Reads what a running game draws. Each call builds a new frame from the game's present state, so
// a list taken before a press or a step does not change with it and must be asked for again. The
// game has to be launched first.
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
    // The finger moved 100 to the right; only half of that is asked of the knob, so it may lag
    // behind the finger.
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
    // One picture flies although the amount passed is 5, so exactly one item passes under the
    // labels.
    counter->HandleCoinCollected(Ref<Transform>(&counter->transform()), 5);
    EXPECT_EQ(under(), 1);
    // Flight time is in seconds and the game is stepped at 60 frames a second, so this stops about
    // four frames before the coin lands: a flight of one second would be stepped 56 frames.
    g.step(static_cast<int>(counter->flyTime * 60) - 4);
    // The counter's own icon and the flying coin. Without this check, a coin that had already
    // landed would also give 0 below, and the test would pass without seeing it change layers.
    ASSERT_EQ(items("coin").size(), 2u) << "still flying";
    EXPECT_EQ(under(), 0) << "over the counter's panel it goes on top, into the icon";
}
