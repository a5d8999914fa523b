// The braid's length and width, their 1 s tweens, the width range that moves with the length, the
// camera pull-back a length change starts, and the paint pulse.

#include <cmath>

#include "platform/paint/Paint.h"
#include "platform/services/Haptics.h"
#include "player/PlayerFixture.h"

namespace velmora::test {
namespace {

// Ease-out curve: at half the time it gives 1 - 0.5 * 0.5 = 0.75, so the midpoint checks below
// expect three quarters of a change, not half.
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }

class BraidStateTest : public PlayerTest {
protected:
    // Width weight for width `w` at the current range, as the mapping defines it.
    float mapped(float w) {
        // The minimum is the 0 % end and can be the larger number: with a range of 60 down to 0,
        // width 50 gives 60 + (0 - 60) * 0.5 = 30.
        auto p = player();
        return p->minWidthBlendShape() + (p->maxWidthBlendShape() - p->minWidthBlendShape()) * w / 100;
    }
    Vector3 cameraOffset() { return cameras()->firstCamera()->followOffset(); }
    // Expected first camera offset once it has moved out by this many units along its own base
    // direction. The expectations below work out at 10 units for a whole 1.0 of scale, so 30 % of
    // length is 3 units.
    Vector3 pulledBack(float units) {
        Vector3 base = cameras()->firstCameraPosition();
        return base + base.normalized() * units;
    }
};

void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(BraidStateTest, LengthChangesClampBeforeTheyStartAndTweenTheScaleOverOneSecond) {
    // The sums 150 and -10 leave the range and must land on 100 and 0. Clamping the target first
    // is what the midpoint check detects: 0 + 150 has to show 1 + 0.75 = 1.75 halfway, while
    // easing towards 2.5 would already be past 2.
    struct Case {
        float start, amount, percent;
    } cases[] = {{0, 30, 30}, {0, 150, 100}, {10, -20, 0}, {60, 25, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
        ASSERT_TRUE(loadCharacter());
        if (c.start != 0) {
            // The starting length gets its full second, so the change under test begins from a
            // braid at rest.
            player()->changeLength(c.start);
            advance(1);
        }
        float from = braidScale();
        float to = 1 + c.percent / 100;
        player()->changeLength(c.amount);
        advance(0.5);
        EXPECT_NEAR(braidScale(), from + (to - from) * outQuad(0.5f), 1e-4);
        advance(0.5);
        EXPECT_FLOAT_EQ(braidScale(), to);
        EXPECT_NEAR(player()->persentLength(), c.percent, 1e-3);
    }
}

TEST_F(BraidStateTest, ALengthChangeLogsItsAmountInShortestForm) {
    ASSERT_TRUE(loadCharacter());
    player()->changeLength(10);
    player()->changeLength(-5);
    // No frame is stepped between these calls and the checks, so the log lines have to be written
    // by the calls themselves and not by the tweens.
    player()->changeWidth(2.5f);
    EXPECT_TRUE(logged("length add 10"));
    EXPECT_TRUE(logged("length add -5"));
    EXPECT_TRUE(logged("width add 2.5"));
}

TEST_F(BraidStateTest, ChangeMidTweenAddsToTheLengthReachedSoFar) {
    ASSERT_TRUE(loadCharacter());
    player()->changeLength(40);
    advance(0.5);
    float reached = player()->persentLength();
    EXPECT_NEAR(reached, 40 * outQuad(0.5f), 1e-3);
    // The second change builds on the length held now, not on the first one's goal: 40 * 0.75 = 30
    // is reached, so the result is 50 and not 60.
    player()->changeLength(20);
    advance(1);
    EXPECT_NEAR(player()->persentLength(), reached + 20, 1e-3);
    EXPECT_NEAR(braidScale(), 1 + (reached + 20) / 100, 1e-5);
}

TEST_F(BraidStateTest, PullBackStartsFromTheOldScaleAndEndsAtTheNewOne) {
    ASSERT_TRUE(loadCharacter());
    player()->changeLength(30);
    // The routine's first pass runs at once, with the scale before the tween: no pull-back yet.
    expectNear(cameraOffset(), pulledBack(0));
    advance(1);
    expectNear(cameraOffset(), pulledBack(3));

    // The scale goes from 1.3 to 1.5. Because the new routine's first pass uses 1.3, the camera
    // stays at 3 units in this frame instead of jumping back to the base or ahead to 5.
    player()->changeLength(20);
    expectNear(cameraOffset(), pulledBack(3));
    advance(1);
    expectNear(cameraOffset(), pulledBack(5));
}

TEST_F(BraidStateTest, WidthRangeMovesWithTheLengthOnEveryTweenUpdate) {
    ASSERT_TRUE(loadCharacter({{"braid", blendWeights(0, 60)}}));
    // At length 0 %: width 0 % is the saved weight, 100 % is weight 0.
    player()->setBlendShapeWidth(0);
    EXPECT_FLOAT_EQ(widthWeight(), 60);
    player()->setBlendShapeWidth(100);
    EXPECT_FLOAT_EQ(widthWeight(), 0);

    // The width held is still 0, as setBlendShapeWidth only wrote the mesh, so the goal is 50 %,
    // half of the range 60 to 0.
    player()->changeWidth(50);
    advance(1);
    EXPECT_FLOAT_EQ(player()->persentWidth(), 50);
    EXPECT_FLOAT_EQ(widthWeight(), 30);

    player()->changeLength(100);
    for (int frame = 0; frame < 60; ++frame) {
        step();
        // The scale less 1 is the length as a fraction for this frame; clamping keeps rounding at
        // either end out of the expected range.
        float t = std::clamp(braidScale() - 1, 0.0f, 1.0f);
        // The low end climbs from 60 to 100 with the length and the high end stays 60 below it,
        // going from 0 to 40. A width held at 50 % therefore has to move its weight from 30 to 70
        // in step with them, though no width change is running.
        ASSERT_NEAR(player()->minWidthBlendShape(), 60 + 40 * t, 1e-3) << "frame " << frame;
        ASSERT_NEAR(player()->maxWidthBlendShape(), player()->minWidthBlendShape() - 60, 1e-3);
        ASSERT_NEAR(widthWeight(), mapped(50), 1e-3) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(player()->persentWidth(), 50);
    EXPECT_FLOAT_EQ(widthWeight(), 70);
    player()->setBlendShapeWidth(0);
    EXPECT_FLOAT_EQ(widthWeight(), 100);
    player()->setBlendShapeWidth(100);
    EXPECT_FLOAT_EQ(widthWeight(), 40);
}

TEST_F(BraidStateTest, WidthPercentageReadBackInvertsTheWeightWrittenAtEveryLength) {
    ASSERT_TRUE(loadCharacter({{"braid", blendWeights(0, 60)}}));
    for (float length : {0.0f, 40.0f, 100.0f}) {
        // Lengths only grow here, and changeLength takes a difference: going from 40 to 100 passes
        // 60. The first entry is the length the braid already has, so it needs no change.
        if (length > player()->persentLength()) {
            player()->changeLength(length - player()->persentLength());
            advance(1);
        }
        for (float p : {0.0f, 12.5f, 50.0f, 99.0f, 100.0f}) {
            // At length 40 the range is 76 down to 16, so 12.5 % writes 68.5, and reading that
            // weight back must give 12.5 again.
            player()->setBlendShapeWidth(p);
            EXPECT_NEAR(player()->getBlendShapeWidthPersents(), p, 1e-3) << "length " << length;
        }
    }
}

TEST_F(BraidStateTest, WidthChangeTweensFromWhatTheMeshShowsWithTheDefaultEase) {
    ASSERT_TRUE(loadCharacter({{"braid", blendWeights(0, 60)}}));
    // The mesh shows 50 % although the width held is still 0: the tween starts from the mesh.
    player()->setBlendShapeWidth(50);
    // Start and goal come from different places: the start is the 50 % on the mesh, the goal is
    // the held 0 plus 25. Halfway the width is 50 - 25 * 0.75 = 31.25, and it ends at 25, not 75.
    player()->changeWidth(25);
    advance(0.5);
    EXPECT_NEAR(player()->persentWidth(), 50 + (25 - 50) * outQuad(0.5f), 1e-3);
    EXPECT_NEAR(widthWeight(), mapped(player()->persentWidth()), 1e-3);
    advance(0.5);
    EXPECT_FLOAT_EQ(player()->persentWidth(), 25);
}

TEST_F(BraidStateTest, WidthChangesClampToTheRange) {
    ASSERT_TRUE(loadCharacter());
    player()->changeWidth(140);
    advance(1);
    EXPECT_FLOAT_EQ(player()->persentWidth(), 100);
    // From 100 this asks for -150, which is held at 0.
    player()->changeWidth(-250);
    advance(1);
    EXPECT_FLOAT_EQ(player()->persentWidth(), 0);
}

TEST_F(BraidStateTest, PaintPulseForEveryChangeOfMoreThanOnePoint) {
    ASSERT_TRUE(loadCharacter());
    Ref<PaintableSurface> surface = player()->hairToScale()->gameObject().getComponent<PaintableSurface>();
    const int cells = surface->cellCount();
    // Clears and repaints before the frame runs, so only the final share may count. If the empty
    // surface in between were noticed, going from 1.2 to 1.6 points would give pulses.
    auto paintTo = [&](float fraction) {
        surface->clearPaint();
        // The share is rounded to whole cells, which is why the final percentage check repeats the
        // same rounding.
        int n = static_cast<int>(std::lround(fraction * cells));
        for (int i = 0; i < n; ++i)
            surface->applyBrush(surface->cellPosition(i), 1e-4f, Color::red(), PaintMode::Paint);
        step();
    };
    // The pulse count is a running total. The comparison is with the share at the last pulse, not
    // the last frame: 0.5 to 1.2 is only 0.7 of a point, yet it pulses because 1.2 is measured
    // from 0. Falling back to 0 counts as a change too.
    struct Case {
        float fraction;
        int pulses;
    } steps[] = {{0.005f, 0}, {0.012f, 1}, {0.016f, 1}, {0.0f, 2}, {0.009f, 2}, {0.011f, 3}};
    for (const Case& c : steps) {
        paintTo(c.fraction);
        EXPECT_EQ(pulses(HapticKind::Success), c.pulses) << "painted " << c.fraction;
    }
    EXPECT_NEAR(player()->getColoredPercentage(), 100.0f * std::lround(0.011f * cells) / cells, 1e-4);
}

TEST_F(BraidStateTest, SubscriptionsLiveWhileTheControllerIsEnabled) {
    ASSERT_TRUE(loadCharacter());
    Ref<CoverageCounter> counter = player()->hairToScale()->gameObject().getComponent<CoverageCounter>();
    EXPECT_EQ(hair()->onLengthResize.count(), 1);
    EXPECT_EQ(hair()->onWidthResize.count(), 1);
    EXPECT_EQ(counter->onCoverageChanged.count(), 1);

    hair()->onLengthResize.invoke(20);
    advance(1);
    EXPECT_NEAR(player()->persentLength(), 20, 1e-3);

    player()->setEnabled(false);
    EXPECT_TRUE(hair()->onLengthResize.empty());
    EXPECT_TRUE(hair()->onWidthResize.empty());
    EXPECT_TRUE(counter->onCoverageChanged.empty());
    player()->setEnabled(true);
    // Exactly one again: a subscription left over from before would apply each gate's amount
    // twice.
    EXPECT_EQ(hair()->onLengthResize.count(), 1);
}

// A braid whose width weight is 0 when the controller is enabled has no width range: the width
// held stands in for the reading, one warning names the object, and no weight becomes NaN.
TEST_F(BraidStateTest, ZeroSavedWidthWeightKeepsTheWidthFinite) {
    ASSERT_TRUE(loadCharacter({{"braid", blendWeights(0, 0)}}));
    player()->changeWidth(25);
    // The low end of the range goes from the saved 0 towards 100 as the braid grows, so a length
    // of 50 % gives the weight 50 checked at the end.
    player()->changeLength(50);
    for (int frame = 0; frame < 60; ++frame) {
        step();
        ASSERT_TRUE(std::isfinite(widthWeight())) << "frame " << frame;
        ASSERT_TRUE(std::isfinite(player()->persentWidth()));
    }
    EXPECT_FLOAT_EQ(player()->persentWidth(), 25);
    EXPECT_FLOAT_EQ(player()->getBlendShapeWidthPersents(), 25);
    // The length update still writes the low end of the range it gives.
    EXPECT_NEAR(widthWeight(), 50, 1e-3);
    EXPECT_EQ(warnings("width weight was 0"), 1);
    EXPECT_TRUE(logged("PlayerController on Player"));
}

TEST_F(BraidStateTest, BraidMeshWithoutTheWidthShapeWarnsOnceAndKeepsItsWeights) {
    ASSERT_TRUE(loadCharacter(
        {{"braid",
          {{"components",
            {{"SkinnedMeshRenderer",
              {{"fields",
                {{"sharedMesh", {{"name", "Braid"}, {"blendShapes", {"Curl"}}}}, {"blendShapeWeights", {20}}}}}}}}}}}));
    // The mesh has only shape 0, so the width weight has nowhere to go. The held width and the
    // braid's scale must still run to their goals, and the curl weight of 20 must not be
    // overwritten.
    player()->changeWidth(30);
    player()->changeLength(30);
    advance(1);
    EXPECT_EQ(braidMesh()->blendShapeWeights(), std::vector<float>{20});
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(warnings("no blend shape 1"), 1);
    EXPECT_NEAR(braidScale(), 1.3f, 1e-5);
    EXPECT_FLOAT_EQ(player()->persentWidth(), 30);
}

}  // namespace
}  // namespace velmora::test
