#include "app/Sound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace velmora::app {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr double ATTACK_SECONDS = 0.004;
constexpr SoundKind ALL_KINDS[] = {SoundKind::Light, SoundKind::Medium, SoundKind::Success, SoundKind::Failure,
                                   SoundKind::Coin};

// One tone: a frequency gliding from `from` to `to` Hz over `seconds`, sine or square-ish.
struct Tone {
    double from, to, seconds;
    bool bright = false;   // adds odd harmonics
};

std::vector<Tone> tonesOf(SoundKind kind) {
    switch (kind) {
        case SoundKind::Light: return {{1400, 1400, 0.045}};
        case SoundKind::Medium: return {{520, 480, 0.09, true}};
        case SoundKind::Success: return {{660, 660, 0.09}, {990, 990, 0.16}};
        case SoundKind::Failure: return {{320, 170, 0.28, true}};
        case SoundKind::Coin: return {{1320, 1320, 0.06}, {1760, 1760, 0.14}};
    }
    return {};
}

}  // namespace

std::vector<int16_t> synthesize(SoundKind kind, int sampleRate) {
    std::vector<int16_t> out;
    const double rate = sampleRate;
    for (const Tone& t : tonesOf(kind)) {
        const auto n = static_cast<size_t>(std::lround(t.seconds * rate));
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const double at = static_cast<double>(i) / rate;
            const double frequency = t.from + (t.to - t.from) * at / t.seconds;
            phase += TAU * frequency / rate;
            double v = std::sin(phase);
            if (t.bright) v = 0.7 * v + 0.2 * std::sin(3 * phase) + 0.1 * std::sin(5 * phase);
            // A quick rise, then a fall that reaches zero on the tone's last sample.
            const double rise = std::min(1.0, at / ATTACK_SECONDS);
            const double left = 1.0 - static_cast<double>(i + 1) / static_cast<double>(n);
            const double envelope = rise * left * left;
            out.push_back(static_cast<int16_t>(std::lround(v * envelope * SOUND_PEAK * 32767.0)));
        }
    }
    return out;
}

SoundPlayer::SoundPlayer(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("No sound: the audio system did not start (") + SDL_GetError() + ")");
        return;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = SOUND_SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (_device == 0) {
        log.info(std::string("No sound: no audio device could be opened (") + SDL_GetError() + ")");
        return;
    }
    _sampleRate = have.freq;
    for (SoundKind kind : ALL_KINDS) _sounds.push_back(synthesize(kind, _sampleRate));
    SDL_PauseAudioDevice(_device, 0);
}

SoundPlayer::~SoundPlayer() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t SoundPlayer::queuedBytes() const { return _device ? SDL_GetQueuedAudioSize(_device) : 0; }

void SoundPlayer::play(SoundKind kind) {
    if (!_device) return;
    const double backlog = static_cast<double>(queuedBytes()) / sizeof(int16_t) / _sampleRate;
    if (backlog > MAX_BACKLOG_SECONDS) return;
    const auto& samples = _sounds[static_cast<size_t>(kind)];
    SDL_QueueAudio(_device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

}  // namespace velmora::app
