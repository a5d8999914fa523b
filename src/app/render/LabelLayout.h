#pragma once
// Where and how strongly a world label shows: its centre and line height on screen and its
// opacity. Far labels fade in as they grow, so that the many far off do not pile up near the
// horizon; near ones fade out before the camera reaches them, and none is drawn taller than
// LABEL_MAX_SHARE of the screen. The renderer draws labels this way and the UI dump reports them
// this way, so both agree.
//
//   Projector view(camera, 540, 960);
//   if (auto at = placeLabel(view, label)) text(label.text, at->pixelHeight, label.color * at->alpha);

#include <optional>

#include "app/render/FrameScene.h"
#include "app/render/Projection.h"

namespace velmora::app {

// Label line heights as shares of the screen's height: invisible up to LABEL_FADE_IN_FROM, fully
// shown from LABEL_FADE_IN_TO up to LABEL_FADE_OUT_FROM, invisible again from LABEL_FADE_OUT_TO
// (the size it would have; it is drawn no taller than LABEL_MAX_SHARE).
inline constexpr float LABEL_FADE_IN_FROM = 0.010f;
inline constexpr float LABEL_FADE_IN_TO = 0.022f;
inline constexpr float LABEL_FADE_OUT_FROM = 0.08f;
inline constexpr float LABEL_FADE_OUT_TO = 0.12f;
inline constexpr float LABEL_MAX_SHARE = 0.11f;

struct LabelPlacement {
    Vector2 center;      // target pixels, top-left origin
    float pixelHeight;   // line height in pixels, capped
    float depth;         // distance in front of the camera
    float alpha;         // 0..1, times the label's own
};

// None when the label is not drawn at all (behind the camera, past the far plane, too small,
// faded out or transparent).
std::optional<LabelPlacement> placeLabel(const Projector& view, const WorldLabel& label);

}  // namespace velmora::app
