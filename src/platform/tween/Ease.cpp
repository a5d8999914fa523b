/*
 * Computes eased progress from linear progress and translates curve names to enum values and back.
 * evaluateEase in the header settles the ends and the default ease, then hands the open interval
 * to easeCurve, whose formulas lean on that: some miss 0 or 1 slightly at the ends, and the
 * circular ones take a root that turns negative outside 0..1. The helpers build the in, out and
 * in-out forms from one base shape by mirroring it.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>

#include "platform/core/Math.h"

namespace velmora {

namespace {

// Indexed by enum value, so the order must follow Ease exactly: easeFromName casts the position it
// finds straight to an Ease.
constexpr std::array<const char*, 31> EASE_NAMES = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};
// Compares only the count with the last enumerator; two swapped names would still pass.
static_assert(EASE_NAMES.size() == static_cast<size_t>(Ease::InOutBounce) + 1);

constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;
// Radians per unit of 10t, so one swing takes 3 units, or 0.3 of the progress.
constexpr float ELASTIC = 2 * PI / 3;
constexpr float ELASTIC_IN_OUT = 2 * PI / 4.5f;

// Needs n of at least 1, since r starts as t itself.
float ipow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
// The power curves share one shape: t^n in, its mirror out, and the two halves joined.
float powIn(float t, int n) { return ipow(t, n); }
float powOut(float t, int n) { return 1 - ipow(1 - t, n); }
float powInOut(float t, int n) { return t < 0.5f ? ipow(2.0f, n - 1) * ipow(t, n) : 1 - ipow(-2 * t + 2, n) / 2; }

// Four parabolas of the same steepness, each shifted to its own centre and raised. As n is d
// squared, each arc ends at exactly 1: at t = 2 / d the second gives 0.25 + 0.75.
float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float easeCurve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * PI / 2);
        case Ease::OutSine: return std::sin(t * PI / 2);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad: return powIn(t, 2);
        case Ease::OutQuad: return powOut(t, 2);
        case Ease::InOutQuad: return powInOut(t, 2);
        case Ease::InCubic: return powIn(t, 3);
        case Ease::OutCubic: return powOut(t, 3);
        case Ease::InOutCubic: return powInOut(t, 3);
        case Ease::InQuart: return powIn(t, 4);
        case Ease::OutQuart: return powOut(t, 4);
        case Ease::InOutQuart: return powInOut(t, 4);
        case Ease::InQuint: return powIn(t, 5);
        case Ease::OutQuint: return powOut(t, 5);
        case Ease::InOutQuint: return powInOut(t, 5);
        // At t = 0 this would give 2^-10, about 0.001, which is why evaluateEase answers the ends
        // itself.
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack: return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (BACK + 1) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? (4 * t * t * ((BACK_IN_OUT + 1) * 2 * t - BACK_IN_OUT)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((BACK_IN_OUT + 1) * (2 * t - 2) + BACK_IN_OUT) + 2) / 2;
        case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * ELASTIC);
        // The 0.75 shift starts the sine at -1, so the curve leaves from 0.
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * ELASTIC) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT)) / 2
                            : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT) / 2 + 1;
        case Ease::InBounce: return 1 - bounceOut(1 - t);
        case Ease::OutBounce: return bounceOut(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
    }
    // Reached only by a value with no case above. It cannot loop, because evaluateEase computes
    // the default ease inline.
    return evaluateEase(DEFAULT_EASE, t);
}

// Case matters: "outback" finds none.
std::optional<Ease> easeFromName(std::string_view name) {
    for (size_t i = 0; i < EASE_NAMES.size(); ++i)
        if (name == EASE_NAMES[i]) return static_cast<Ease>(i);
    return std::nullopt;
}

// The argument only selects the overload by its type; its value is ignored.
std::span<const char* const> velmoraEnumNames(Ease) { return EASE_NAMES; }

}  // namespace velmora
