#include "app/Sound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/SoundMixer.h"
#include "platform/core/Log.h"

namespace velmora::app {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr double RELEASE_SECONDS = 0.01;

using Wave = std::vector<double>;

Wave silence(double seconds, double rate) { return Wave(static_cast<size_t>(std::lround(seconds * rate)), 0.0); }

// A note: a pitch gliding from `from` to `to` Hz, struck at `start` seconds, ringing for `seconds`
// with an exponential decay, its overtones (`overtones[i]` is the level of harmonic i + 2) fading
// faster. Added into `into` from `start` on; with `wrap` its tail carries round to the start.
struct Note {
    double start, seconds, from, to;
    double level = 1;
    double decay = 6;   // per second
    std::vector<double> overtones = {};
    double attack = 0.006;
};

void add(Wave& into, const Note& n, double rate, bool wrap = false) {
    const auto first = static_cast<size_t>(std::lround(n.start * rate));
    const auto count = static_cast<size_t>(std::lround(n.seconds * rate));
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += TAU * (n.from + (n.to - n.from) * t / n.seconds) / rate;
        double v = std::sin(phase);
        for (size_t h = 0; h < n.overtones.size(); ++h)
            v += n.overtones[h] * std::exp(-n.decay * static_cast<double>(h + 1) * t) *
                 std::sin(static_cast<double>(h + 2) * phase);
        // Rises over the attack, decays, and is faded out over its last RELEASE_SECONDS: a note
        // that stops while still sounding clicks.
        const double envelope = std::min({1.0, t / n.attack, (n.seconds - t) / RELEASE_SECONDS}) *
                                std::exp(-n.decay * t);
        size_t at = first + i;
        if (at >= into.size()) {
            if (!wrap) break;
            at %= into.size();
        }
        into[at] += n.level * envelope * v;
    }
}

// Noise through a low-pass whose corner glides from `from` to `to` Hz: air moving past.
void addSwish(Wave& into, double from, double to, double rate) {
    uint32_t noise = 0x2545f491u;
    double low = 0, lower = 0;
    const auto n = static_cast<double>(into.size());
    for (size_t i = 0; i < into.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
        const double share = static_cast<double>(i) / n;
        const double corner = from + (to - from) * share;
        const double k = 1.0 - std::exp(-TAU * corner / rate);
        low += k * (white - low);
        lower += k * (low - lower);
        // Swells and dies away: a sine's hump over the whole sound.
        into[i] += (low - lower) * std::sin(3.141592653589793 * share);
    }
}

// Fades both ends to silence, then scales the loudest sample to `peak` of full scale.
std::vector<int16_t> finish(Wave w, double peak, double rate, bool fadeEdges) {
    if (fadeEdges) {
        const auto edge = std::min(w.size() / 2, static_cast<size_t>(std::lround(SOUND_EDGE_SECONDS * rate)));
        for (size_t i = 0; i < edge; ++i) {
            const double k = static_cast<double>(i) / static_cast<double>(edge);
            w[i] *= k;
            w[w.size() - 1 - i] *= k;
        }
    }
    double loudest = 0;
    for (double v : w) loudest = std::max(loudest, std::abs(v));
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0;
    std::vector<int16_t> out(w.size());
    std::transform(w.begin(), w.end(), out.begin(),
                   [scale](double v) { return static_cast<int16_t>(std::lround(v * scale)); });
    return out;
}

Wave wave(SoundKind kind, double rate) {
    Wave w;
    switch (kind) {
        case SoundKind::Tick:
            w = silence(0.06, rate);
            add(w, {0, 0.06, 1600, 1200, 1, 70, {0.3}, 0.002}, rate);
            break;
        case SoundKind::Coin:
            // Two bell notes a fourth apart, the second ringing on.
            w = silence(0.42, rate);
            add(w, {0, 0.12, 987.8, 987.8, 0.8, 18, {0.25, 0, 0.1}}, rate);
            add(w, {0.07, 0.35, 1318.5, 1318.5, 1, 11, {0.25, 0, 0.1}}, rate);
            break;
        case SoundKind::GateUp:
            w = silence(0.34, rate);
            add(w, {0, 0.34, 440, 1320, 1, 4, {0.35, 0.12}, 0.02}, rate);
            add(w, {0.18, 0.16, 1320, 1320, 0.35, 14, {0.2}}, rate);
            break;
        case SoundKind::GateDown:
            w = silence(0.36, rate);
            add(w, {0, 0.36, 620, 196, 1, 4, {0.4, 0.25}, 0.015}, rate);
            break;
        case SoundKind::Swish:
            w = silence(0.28, rate);
            addSwish(w, 600, 3200, rate);
            break;
        case SoundKind::Fanfare: {
            // C major rising, the top note held, over the chord's root.
            w = silence(1.1, rate);
            const double notes[] = {523.25, 659.25, 783.99};
            for (int i = 0; i < 3; ++i)
                add(w, {0.11 * i, 0.2, notes[i], notes[i], 0.8, 7, {0.5, 0.3, 0.15}, 0.008}, rate);
            add(w, {0.33, 0.77, 1046.5, 1046.5, 1, 3, {0.5, 0.3, 0.15}, 0.01}, rate);
            add(w, {0.33, 0.77, 261.63, 261.63, 0.5, 3, {0.3}, 0.01}, rate);
            break;
        }
    }
    return w;
}

}  // namespace

float peakOf(SoundKind kind) {
    switch (kind) {
        case SoundKind::Tick: return 0.12f;
        case SoundKind::Coin: return 0.2f;
        case SoundKind::GateUp: return 0.26f;
        case SoundKind::GateDown: return 0.24f;
        case SoundKind::Swish: return 0.18f;
        case SoundKind::Fanfare: return SOUND_PEAK;
    }
    return 0;
}

std::vector<int16_t> synthesize(SoundKind kind, int sampleRate) {
    return finish(wave(kind, sampleRate), peakOf(kind), sampleRate, true);
}

std::vector<int16_t> synthesizeMusic(int sampleRate) {
    // Four bars of soft plucked arpeggios over a bass: C, A minor, F, G.
    const double rate = sampleRate;
    const double beat = 60.0 / MUSIC_BEATS_PER_MINUTE;
    const auto beatSamples = static_cast<size_t>(std::lround(beat * rate));
    Wave w(beatSamples * MUSIC_BEATS, 0.0);
    const double chords[4][4] = {{261.63, 329.63, 392.0, 523.25},
                                 {220.0, 261.63, 329.63, 440.0},
                                 {174.61, 220.0, 261.63, 349.23},
                                 {196.0, 246.94, 293.66, 392.0}};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = static_cast<double>(bar * 4 * beatSamples) / rate;
        add(w, {barStart, 4 * beat, chords[bar][0] / 2, chords[bar][0] / 2, 0.9, 1.2, {0.2}, 0.02}, rate, true);
        for (int step = 0; step < 8; ++step) {
            const double f = chords[bar][pattern[step]];
            const double start = barStart + static_cast<double>(step * beatSamples) / (2 * rate);
            add(w, {start, 1.2, f, f, step % 2 ? 0.35 : 0.5, 4, {0.15, 0.05}, 0.008}, rate, true);
        }
    }
    return finish(std::move(w), MUSIC_PEAK, rate, false);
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
    want.samples = 1024;
    want.callback = &SoundPlayer::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (_device == 0) {
        log.info(std::string("No sound: no audio device could be opened (") + SDL_GetError() + ")");
        return;
    }
    // The device starts paused: its callback first runs once the mixer is ready.
    _mixer = std::make_unique<SoundMixer>(have.freq);
    for (SoundKind kind : ALL_SOUND_KINDS) _mixer->setSound(kind, synthesize(kind, have.freq));
    _mixer->setMusic(synthesizeMusic(have.freq));
    SDL_PauseAudioDevice(_device, 0);
}

SoundPlayer::~SoundPlayer() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::fill(void* player, Uint8* stream, int bytes) {
    auto* self = static_cast<SoundPlayer*>(player);
    self->_mixer->mix({reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t)});
}

void SoundPlayer::play(SoundKind kind) {
    if (!_device) return;
    SDL_LockAudioDevice(_device);
    _mixer->play(kind);
    SDL_UnlockAudioDevice(_device);
}

void SoundPlayer::setOn(bool on) {
    if (!_device) return;
    SDL_LockAudioDevice(_device);
    _mixer->setOn(on);
    SDL_UnlockAudioDevice(_device);
}

size_t SoundPlayer::voices() const {
    if (!_device) return 0;
    SDL_LockAudioDevice(_device);
    const size_t n = _mixer->voices();
    SDL_UnlockAudioDevice(_device);
    return n;
}

}  // namespace velmora::app
