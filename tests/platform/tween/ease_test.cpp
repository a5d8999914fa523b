/*
 * Pins down the easing curves that evaluateEase computes and the names that stand for them. A
 * table fixes some curves at three inner points, a sweep over the whole name list holds every
 * curve to its ends and to loose bounds, and a fine scan checks the overshoot and the bounces. The
 * sweep turns list positions into Ease values, so it relies on names and enum values sharing one
 * order, which the round trip through easeFromName checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/Fields.h"
#include "platform/tween/Ease.h"

using namespace velmora;

namespace {

struct EaseCase {
    Ease ease;
    std::array<float, 3> atQuarters;   // values at t = 0.25, 0.5, 0.75
};

// In and Out rows mirror each other as in(t) = 1 - out(1 - t): InBounce at 0.25 is 1 - 0.972656 =
// 0.027344.
const EaseCase EASE_TABLE[] = {
    {Ease::Linear, {0.250000f, 0.500000f, 0.750000f}},     {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},    {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
    {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},  {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
    {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},    {Ease::InOutQuint, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},    {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
    {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},   {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
    {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}}, {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
    {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},
};

// Indexes the list by enum value, so it must not be given a value outside the enum.
std::string nameOf(Ease e) { return velmoraEnumNames(e)[static_cast<size_t>(e)]; }

}  // namespace

TEST(Ease, ValuesAtFixedPoints) {
    for (const EaseCase& c : EASE_TABLE) {
        SCOPED_TRACE(nameOf(c.ease));
        EXPECT_EQ(evaluateEase(c.ease, 0), 0);
        // The table is rounded to six decimals, hence the tolerance; the ends are compared
        // exactly.
        EXPECT_NEAR(evaluateEase(c.ease, 0.25f), c.atQuarters[0], 1e-5);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.atQuarters[1], 1e-5);
        EXPECT_NEAR(evaluateEase(c.ease, 0.75f), c.atQuarters[2], 1e-5);
        EXPECT_EQ(evaluateEase(c.ease, 1), 1);
    }
}

TEST(Ease, EveryCurveLandsExactlyOnItsEndsAndClampsOutside) {
    for (size_t i = 0; i < velmoraEnumNames(Ease{}).size(); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(nameOf(e));
        EXPECT_EQ(evaluateEase(e, 0), 0);
        EXPECT_EQ(evaluateEase(e, 1), 1);
        EXPECT_EQ(evaluateEase(e, -0.5f), 0);
        EXPECT_EQ(evaluateEase(e, 1.5f), 1);
        // Away from the ends every curve stays within its family's bounds.
        for (float t = 0.05f; t < 1; t += 0.05f) {
            float v = evaluateEase(e, t);
            EXPECT_GT(v, -0.5f) << t;
            EXPECT_LT(v, 1.5f) << t;
        }
    }
}

TEST(Ease, OvershootAndBounceShapes) {
    float backPeak = 0, elasticPeak = 0;
    int bounceDips = 0;
    float previous = 0;
    bool rising = true;
    for (int i = 1; i < 1000; ++i) {
        float t = i / 1000.0f;
        backPeak = std::max(backPeak, evaluateEase(Ease::OutBack, t));
        elasticPeak = std::max(elasticPeak, evaluateEase(Ease::OutElastic, t));
        float b = evaluateEase(Ease::OutBounce, t);
        EXPECT_LE(b, 1.0f + 1e-6f);
        // A fall counts once, at its first lower sample; the next dip can count only after the
        // curve has risen again.
        if (rising && b < previous) {
            ++bounceDips;
            rising = false;
        }
        if (!rising && b > previous) rising = true;
        previous = b;
    }
    EXPECT_NEAR(backPeak, 1.1f, 1e-3);        // past the target, then back
    EXPECT_GT(elasticPeak, 1.03f);
    EXPECT_EQ(bounceDips, 3);                 // three rebounds before it settles
}

TEST(Ease, OutOfRangeValueReadsAsTheDefault) {
    // Only 31 names exist, so 200 matches no curve.
    auto bogus = static_cast<Ease>(200);
    EXPECT_EQ(evaluateEase(bogus, 0.5f), evaluateEase(DEFAULT_EASE, 0.5f));
    EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    auto names = velmoraEnumNames(Ease{});
    ASSERT_EQ(names.size(), 31u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(easeFromName(names[i]), static_cast<Ease>(i)) << names[i];
    EXPECT_EQ(easeFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(easeFromName("InOutBounce"), Ease::InOutBounce);
    // Matching is exact: a change of case, an inner space, an empty name or a trailing letter each
    // give no value.
    for (const char* bad : {"outback", "Out Back", "", "OutBackX"}) EXPECT_FALSE(easeFromName(bad).has_value()) << bad;
    // Scene files and records write the name.
    EXPECT_EQ(FieldCodec<Ease>::write(Ease::OutBack), "OutBack");
}
