#pragma once
// What the game does, heard: each haptic pulse the game gives (the runtime's haptics service
// announces them) plays its sound, coins added to the balance chime, and the character crossing
// the finish line plays the fanfare. A success pulse while the braid is being painted is the
// brush's swish rather than a gate's rising sweep.
//
// The "soundOn" setting in the store (absent means on) switches the output on and off, the
// music too; read every frame, so a change shows at once.
//
//   SoundCues cues(rt, soundPlayer.get());
//   loop: rt.tick(dt); cues.afterTick(); ...

#include <optional>
#include <vector>

#include "app/FrameHook.h"
#include "app/Sound.h"
#include "platform/core/Runtime.h"
#include "platform/services/Haptics.h"

namespace velmora::app {

inline constexpr const char* SOUND_ON_KEY = "soundOn";

class SoundCues final : public FrameHook {
public:
    // Coins paid a chunk a frame chime no more often than this (unscaled seconds).
    static constexpr double COIN_GAP_SECONDS = 0.09;

    SoundCues(Runtime& rt, SoundOutput& sound);
    ~SoundCues() override;
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;

    void afterTick() override;

    static SoundKind soundOf(HapticKind kind, bool painting);

private:
    bool soundOn() const;
    float paintedNow() const;
    bool crossedFinish();

    Runtime& _rt;
    SoundOutput& _sound;
    std::vector<HapticKind> _pulses;   // given since the last afterTick
    EventToken _token = 0;
    std::optional<bool> _on;           // as last told to the output
    std::optional<int> _coins;         // the balance last seen
    double _coinAt = -1;               // unscaled time of the latest chime
    std::optional<float> _painted;     // the painted share last seen
    std::optional<float> _runnerZ;     // how far the character was past the finish line
};

}  // namespace velmora::app
