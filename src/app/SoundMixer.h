#pragma once
// Mixes the background loop and the effects sounding now into one stream of samples. At most
// MAX_VOICES effects sound at once (a new one ends the oldest). Switching off and on fades over
// SWITCH_SECONDS so the cut never clicks; while off, effects asked for are dropped and the loop
// holds its place.
//
// Not thread-safe: the audio device's callback mixes under the device's lock, and play() and
// setOn() take the same lock.
//
//   SoundMixer mixer(44100);
//   mixer.setSound(SoundKind::Coin, synthesize(SoundKind::Coin, 44100));
//   mixer.setMusic(synthesizeMusic(44100));
//   mixer.play(SoundKind::Coin);
//   mixer.mix(out, count);

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/Sound.h"

namespace velmora::app {

class SoundMixer {
public:
    static constexpr size_t MAX_VOICES = 6;
    static constexpr double SWITCH_SECONDS = 0.02;

    explicit SoundMixer(int sampleRate);

    void setSound(SoundKind kind, std::vector<int16_t> samples);
    void setMusic(std::vector<int16_t> loop);
    void play(SoundKind kind);
    void setOn(bool on);
    // Fills `out` with what sounds next.
    void mix(std::span<int16_t> out);
    size_t voices() const { return _voices.size(); }

private:
    struct Voice {
        size_t kind;
        size_t at;
    };
    std::vector<std::vector<int16_t>> _sounds;   // by kind
    std::vector<int16_t> _music;
    size_t _musicAt = 0;
    std::vector<Voice> _voices;
    bool _on = true;
    float _gain = 1;
    float _gainStep;
};

}  // namespace velmora::app
