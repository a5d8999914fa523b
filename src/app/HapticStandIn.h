#pragma once
// What a desktop does instead of vibrating: each haptic pulse the game gives (the runtime's
// haptics service announces them) shows as a brief glow round the screen's edges and plays its
// sound, and coins added to the balance play the coin sound.
//
// The tint fades out over PULSE_SECONDS of unscaled game time, so a replay draws it on the same
// frames. Sound goes to the output it is given; none (muted, headless) means silence.
//
//   HapticStandIn pulse(rt, soundPlayer.get());
//   loop: rt.tick(dt); pulse.afterTick(); readFrame(rt, frame); pulse.addOverlay(frame); draw...

#include <optional>
#include <vector>

#include "app/FrameHook.h"
#include "app/Sound.h"
#include "app/render/FrameScene.h"
#include "platform/core/Runtime.h"
#include "platform/services/Haptics.h"

namespace velmora::app {

class HapticStandIn final : public FrameHook {
public:
    static constexpr double PULSE_SECONDS = 0.18;

    HapticStandIn(Runtime& rt, SoundOutput* sound);
    ~HapticStandIn();
    HapticStandIn(const HapticStandIn&) = delete;
    HapticStandIn& operator=(const HapticStandIn&) = delete;

    // Once per frame, after the tick: sounds and the tint for what happened in it.
    void afterTick() override;
    // The tint's strength now: 1 when a pulse was just given, 0 once it has faded.
    float strength() const;
    // Appends the tint, as an edge glow on top of everything else, while it shows.
    void addOverlay(FrameScene& frame) const override;

    static SoundKind soundOf(HapticKind kind);
    static Color tintOf(HapticKind kind);

private:
    Runtime& _rt;
    SoundOutput* _sound;
    std::vector<HapticKind> _pulses;   // given since the last afterTick
    std::optional<int> _coins;         // the balance last seen
    HapticKind _kind = HapticKind::Light;
    double _pulseAt = -1;              // unscaled time of the latest pulse
    EventToken _token = 0;
};

}  // namespace velmora::app
