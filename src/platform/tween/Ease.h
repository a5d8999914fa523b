#pragma once
// Easing curves: map a tween's linear progress t in 0..1 to the eased progress. Every curve gives
// 0 at t = 0 and 1 at t = 1; Back and Elastic overshoot in between. Scene files name an ease by
// its enum name ("openEase": "OutBack"), so the names below are part of the data format.
//
//   float k = evaluateEase(Ease::OutBack, 0.5f);         // about 1.09: past the target
//   std::optional<Ease> e = easeFromName("InOutSine");   // Ease::InOutSine

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The ease of a tween that names none.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// The curve strictly inside 0..1; a value outside the enum reads as DEFAULT_EASE.
float easeCurve(Ease ease, float t);

// Eased progress for t in 0..1 (t is clamped). A value outside the enum reads as DEFAULT_EASE.
// Inline for the default ease, which nearly every running tween uses.
inline float evaluateEase(Ease ease, float t) {
    // Exact ends for every curve: a completed tween lands on its target, not a rounding away.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    if (ease == Ease::OutQuad) return 1 - (1 - t) * (1 - t);
    return easeCurve(ease, t);
}

// The ease with this exact name, or none.
std::optional<Ease> easeFromName(std::string_view name);

// Names by value, for scene files and records.
std::span<const char* const> velmoraEnumNames(Ease);

}  // namespace velmora
