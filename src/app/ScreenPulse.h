#pragma once
// Haptic pulses made visible, since a desktop has no motor: for PULSE_FRAMES frames after a pulse
// the screen's edges glow — white for light and medium pulses (medium brighter), green for
// success, red for failure — fading out. Drawn over the UI; the newest pulse wins.
//
//   addScreenPulse(haptics.pulses(), rt.time().frameCount, frame);

#include <vector>

#include "app/render/FrameScene.h"
#include "platform/services/Haptics.h"

namespace velmora::app {

inline constexpr int PULSE_FRAMES = 12;
inline constexpr float PULSE_BORDER = 40;   // logical pixels

// Appends the glow of the newest pulse given within PULSE_FRAMES of `frameNow`, if any.
void addScreenPulse(const std::vector<HapticPulse>& pulses, int frameNow, FrameScene& out);

}  // namespace velmora::app
