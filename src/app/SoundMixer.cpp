/*
 * Adds the music and the active voices sample by sample under one gain that ramps between 0 and 1.
 * A voice is just a sound's index and a read position, so the samples stay in the mixer.
 */
#include "app/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace velmora::app {

// At 44100 Hz the 0.02 second fade takes 882 samples, each moving the gain by 1/882.
SoundMixer::SoundMixer(int sampleRate)
    : _sounds(std::size(ALL_SOUND_KINDS)), _gainStep(static_cast<float>(1.0 / (SWITCH_SECONDS * sampleRate))) {}

void SoundMixer::setSound(SoundKind kind, std::vector<int16_t> samples) {
    _sounds[static_cast<size_t>(kind)] = std::move(samples);
}

void SoundMixer::setMusic(std::vector<int16_t> loop) {
    _music = std::move(loop);
    _musicAt = 0;
}

void SoundMixer::play(SoundKind kind) {
    if (!_on || _sounds[static_cast<size_t>(kind)].empty()) return;
    if (_voices.size() >= MAX_VOICES) _voices.erase(_voices.begin());
    _voices.push_back({static_cast<size_t>(kind), 0});
}

void SoundMixer::setOn(bool on) { _on = on; }

void SoundMixer::mix(std::span<int16_t> out) {
    for (int16_t& sample : out) {
        _gain = _on ? std::min(1.0f, _gain + _gainStep) : std::max(0.0f, _gain - _gainStep);
        if (_gain <= 0) {
            // Silent: the effects are over, the loop waits where it was.
            _voices.clear();
            sample = 0;
            continue;
        }
        int sum = 0;
        if (!_music.empty()) {
            sum += _music[_musicAt];
            _musicAt = (_musicAt + 1) % _music.size();
        }
        for (Voice& v : _voices) sum += _sounds[v.kind][v.at++];
        // Finished voices go before the next sample, keeping each read in range; play refuses
        // empty sounds for the same reason.
        std::erase_if(_voices, [this](const Voice& v) { return v.at >= _sounds[v.kind].size(); });
        sample = static_cast<int16_t>(
            std::clamp(static_cast<int>(std::lround(static_cast<float>(sum) * _gain)), -32768, 32767));
    }
}

}  // namespace velmora::app
