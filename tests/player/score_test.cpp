// The finish score from the painted and straight shares, its truncation and random floor, and its
// split over the hands.

#include <numeric>

#include "platform/paint/Paint.h"
#include "player/PlayerFixture.h"

namespace velmora::test {
namespace {

// Builds characters whose painted and straight shares are known exactly, so that a score can be
// worked out by hand. With 100 cells, each painted cell is worth one percent.
class ScoreTest : public PlayerTest {
protected:
    // A braid of 100 paint cells with `painted` of them painted, and strands A and B at weights
    // `a` and `b` beside the curly strand (straight 0): straightness (a + b) / 3.
    bool loadShares(int painted, float a, float b) {
        Json grid = {{"components", {{"PaintableSurface", {{"fields", {{"rows", 10}, {"columns", 10}}}}}}}};
        // A strand whose renderer has a single blend shape, at weight `w`.
        auto weight = [](float w) {
            return Json{{"components", {{"SkinnedMeshRenderer", {{"fields", {{"blendShapeWeights", {w}}}}}}}}};
        };
        if (!loadCharacter({{"braid", grid}, {"strandA", weight(a)}, {"strandB", weight(b)}})) return false;
        Ref<PaintableSurface> surface = player()->hairToScale()->gameObject().getComponent<PaintableSurface>();
        // The brush radius is tiny, so a stroke at a cell's centre colours that cell alone. The
        // count returned below fails the load if a stroke spilled over or missed.
        for (int i = 0; i < painted; ++i)
            surface->applyBrush(surface->cellPosition(i), 1e-4f, Color::red(), PaintMode::Paint);
        return surface->paintedCount() == painted;
    }
};

TEST_F(ScoreTest, PaintedAndStraightSharesMakeTheScore) {
    // The final score is painted percent plus straightness, and the finish score is half of it,
    // truncated. For 40 painted with strands 100 and 71: 40 + 171 ÷ 3 = 97, and 48.5 becomes 48. A
    // final score of 1 halves to 0 and so falls to the random draw, while 3 gives 1.5 and keeps
    // its 1.
    struct Case {
        int painted;
        float a, b;
        float final;
        int finish;   // 0: drawn from [8, 20)
    } cases[] = {{40, 100, 71, 97, 48},
                 {100, 100, 100, 100 + 200.0f / 3, 83},
                 {0, 1, 2, 1, 0},
                 {0, 0, 0, 0, 0},
                 {3, 0, 0, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.painted << " painted, strands " << c.a << " and " << c.b);
        ASSERT_TRUE(loadShares(c.painted, c.a, c.b));
        EXPECT_NEAR(player()->getFinalScore(), c.final, 1e-3);
        int score = player()->getFinishScore();
        if (c.finish > 0) {
            EXPECT_EQ(score, c.finish);
        } else {
            EXPECT_GE(score, 8);
            EXPECT_LT(score, 20);
        }
    }
}

TEST_F(ScoreTest, NothingToScoreDrawsFromEightToNineteen) {
    ASSERT_TRUE(loadShares(0, 0, 0));
    std::vector<int> seen(40, 0);
    // With twelve possible values, 500 even draws leave practically no chance of missing one. The
    // range is asserted before the score is used as an index into `seen`.
    for (int i = 0; i < 500; ++i) {
        int score = player()->getFinishScore();
        ASSERT_GE(score, 8);
        ASSERT_LT(score, 20);
        ++seen[static_cast<size_t>(score)];
    }
    for (int v = 8; v < 20; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << v;
}

TEST(ScoreSplit, ExamplesSplitLargerFirst) {
    // Each number gets the whole quotient and the remainder is handed out one by one from the
    // front: 23 over 10 is 2 each with 3 left over, so the first three become 3.
    struct Case {
        int sum, devider;
        std::vector<int> numbers;
    } cases[] = {{23, 10, {3, 3, 3, 2, 2, 2, 2, 2, 2, 2}},
                 {7, 10, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
                 {100, 10, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
                 {48, 10, {5, 5, 5, 5, 5, 5, 5, 5, 4, 4}},
                 {5, 3, {2, 2, 1}},
                 {0, 2, {0, 0}},
                 {9, 1, {9}}};
    for (const Case& c : cases) EXPECT_EQ(PlayerController::getNumbers(c.sum, c.devider), c.numbers) << c.sum;
}

TEST(ScoreSplit, EverySumFromOneToAHundredSplitsEvenly) {
    for (int sum = 1; sum <= 100; ++sum) {
        std::vector<int> n = PlayerController::getNumbers(sum, 10);
        ASSERT_EQ(n.size(), 10u);
        EXPECT_EQ(std::accumulate(n.begin(), n.end(), 0), sum);
        // Front minus back measures the full spread just because the list runs from large to
        // small, which the reversed sort check below confirms.
        EXPECT_LE(n.front() - n.back(), 1) << sum;
        EXPECT_TRUE(std::is_sorted(n.rbegin(), n.rend())) << sum;
    }
}

// A divider of 0 has to return an empty list instead of reaching a division.
TEST(ScoreSplit, NoDividerGivesNoNumbers) { EXPECT_TRUE(PlayerController::getNumbers(10, 0).empty()); }

}  // namespace
}  // namespace velmora::test
