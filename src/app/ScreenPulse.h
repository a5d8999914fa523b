#pragma once
// Haptic pulses made visible, since a desktop has no motor: for PULSE_FRAMES frames after a pulse
// the screen's edges glow — white for light and medium pulses (medium brighter), green for
// success, red for failure — fading out. The glow is clear in the middle of the screen, so the
// track stays in view. Drawn over the UI; the newest pulse wins.
//
//   addScreenPulse(haptics.pulses(), rt.time().frameCount, frame);

#include <vector>

#include "app/render/FrameScene.h"
#include "platform/services/Haptics.h"

namespace velmora::app {

inline constexpr int PULSE_FRAMES = 12;
inline constexpr const char* EDGE_GLOW_SPRITE = "edge-glow";

// Appends the glow of the newest pulse given within PULSE_FRAMES of `frameNow`, if any.
void addScreenPulse(const std::vector<HapticPulse>& pulses, int frameNow, FrameScene& out);
// Appends a glow along the screen's edges in `color`, as opaque as its alpha at the very edge and
// fading to nothing toward the middle.
void addEdgeGlow(Color color, FrameScene& out);

}  // namespace velmora::app
