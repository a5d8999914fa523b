/*
 * Projects a label's centre and a point half a line above it, derives the line height in pixels
 * from the two, and turns its share of the screen into an opacity.
 */
#include "app/render/LabelLayout.h"

#include <algorithm>

#include "app/render/Renderer.h"

namespace velmora::app {
namespace {

float smoothstep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

std::optional<LabelPlacement> placeLabel(const Projector& view, const WorldLabel& label) {
    const Vector3 v = view.toView(label.position);
    if (v.z < view.camera().nearClip || v.z > view.camera().farClip || label.color.a <= 0) return std::nullopt;
    // A line is `characterSize` world units tall, so it shrinks with distance.
    const Vector2 top = view.viewToScreen(v + Vector3{0, label.characterSize * 0.5f, 0});
    const Vector2 mid = view.viewToScreen(v);
    // Screen y grows downwards, so mid minus top is positive, and it is half the line.
    const float px = 2 * (mid.y - top.y);
    if (px < MIN_LABEL_SHOWN_PX) return std::nullopt;
    const float share = px / static_cast<float>(view.height());
    // On a screen 960 high, 15.36 px is a share of 0.016, halfway through the fade-in, giving 0.5.
    // The uncapped height is used because the fade-out ends above LABEL_MAX_SHARE.
    const float alpha = smoothstep(LABEL_FADE_IN_FROM, LABEL_FADE_IN_TO, share) *
                        (1 - smoothstep(LABEL_FADE_OUT_FROM, LABEL_FADE_OUT_TO, share)) * label.color.a;
    if (alpha <= 0) return std::nullopt;
    const float capped = std::min(px, LABEL_MAX_SHARE * static_cast<float>(view.height()));
    return LabelPlacement{mid, std::max(capped, static_cast<float>(MIN_TEXT_PX)), v.z, alpha};
}

}  // namespace velmora::app
