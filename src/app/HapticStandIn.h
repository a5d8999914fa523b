#pragma once
// What a desktop does instead of vibrating: each haptic pulse the game gives (the runtime's
// haptics service announces them) shows as a brief glow round the screen's edges (its sound is
// SoundCues').
//
// The tint fades out over PULSE_SECONDS of unscaled game time, so a replay draws it on the same
// frames.
//
//   HapticStandIn pulse(rt);
//   loop: rt.tick(dt); pulse.afterTick(); readFrame(rt, frame); pulse.addOverlay(frame); draw...

#include <vector>

#include "app/FrameHook.h"
#include "app/render/FrameScene.h"
#include "platform/core/Runtime.h"
#include "platform/services/Haptics.h"

namespace velmora::app {

class HapticStandIn final : public FrameHook {
public:
    static constexpr double PULSE_SECONDS = 0.18;

    explicit HapticStandIn(Runtime& rt);
    ~HapticStandIn();
    HapticStandIn(const HapticStandIn&) = delete;
    HapticStandIn& operator=(const HapticStandIn&) = delete;

    // Once per frame, after the tick: the tint for what happened in it.
    void afterTick() override;
    // The tint's strength now: 1 when a pulse was just given, 0 once it has faded.
    float strength() const;
    // Appends the tint, as an edge glow on top of everything else, while it shows.
    void addOverlay(FrameScene& frame) const override;

    static Color tintOf(HapticKind kind);

private:
    Runtime& _rt;
    std::vector<HapticKind> _pulses;   // given since the last afterTick
    HapticKind _kind = HapticKind::Light;
    double _pulseAt = -1;              // unscaled time of the latest pulse
    EventToken _token = 0;
};

}  // namespace velmora::app
