#pragma once
// The game's sounds, all made at start: a soft tick, a coin chime, a rising and a falling gate
// sweep, a brush swish, a finish fanfare, and a light background loop.
//
// `synthesize` makes a sound's samples (mono, signed 16-bit): tones or shaped noise, faded in and
// out so that no sound starts or ends with a click, scaled so that its loudest sample is its
// kind's share of full scale (`peakOf`): the balance between them. `synthesizeMusic` makes the
// loop, a whole number of bars whose notes ring on across its end into its start, so it joins
// without a seam; it stays at MUSIC_PEAK, under the effects.
//
// `SoundPlayer` mixes them on an SDL audio device (SoundMixer.h); without a device it says so in
// one log line and stays silent. Switched off (the "soundOn" setting), it plays nothing at all.
//
//   SoundPlayer sound(rt.log());           // windowed runs that are not muted
//   sound.play(SoundKind::Coin);
//   sound.setOn(false);

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>

namespace velmora {
class Log;
}

namespace velmora::app {

class SoundMixer;

enum class SoundKind { Tick, Coin, GateUp, GateDown, Swish, Fanfare };
inline constexpr SoundKind ALL_SOUND_KINDS[] = {SoundKind::Tick,     SoundKind::Coin,  SoundKind::GateUp,
                                                SoundKind::GateDown, SoundKind::Swish, SoundKind::Fanfare};

inline constexpr int SOUND_SAMPLE_RATE = 44100;
inline constexpr float SOUND_PEAK = 0.3f;   // of full scale: the loudest effect
inline constexpr float MUSIC_PEAK = 0.1f;   // the loop, well under every effect
// How long a sound's fade in and out take; enough to keep its ends from clicking.
inline constexpr double SOUND_EDGE_SECONDS = 0.003;
inline constexpr int MUSIC_BEATS_PER_MINUTE = 100;
inline constexpr int MUSIC_BEATS = 16;

// The loudest sample of a kind, as a share of full scale.
float peakOf(SoundKind kind);
std::vector<int16_t> synthesize(SoundKind kind, int sampleRate = SOUND_SAMPLE_RATE);
std::vector<int16_t> synthesizeMusic(int sampleRate = SOUND_SAMPLE_RATE);

// Where sounds go (the SDL player, or a test's recorder).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(SoundKind kind) = 0;
    // Off: nothing plays, the music neither; on again, the music goes on.
    virtual void setOn(bool on) = 0;
};

class SoundPlayer final : public SoundOutput {
public:
    // Opens the default audio device and starts the music; on failure logs one line and plays
    // nothing.
    explicit SoundPlayer(Log& log);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool available() const { return _device != 0; }
    void play(SoundKind kind) override;
    void setOn(bool on) override;
    // Effects sounding now.
    size_t voices() const;

private:
    static void fill(void* player, Uint8* stream, int bytes);

    SDL_AudioDeviceID _device = 0;
    bool _subsystem = false;
    std::unique_ptr<SoundMixer> _mixer;
};

}  // namespace velmora::app
