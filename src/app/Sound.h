#pragma once
// Short generated sounds: one per haptic pulse kind (a desktop has no vibration motor, so the
// pulse is heard and seen instead) and one for coins paid.
//
// `synthesize` makes a sound's samples (mono, signed 16-bit) from a few tones with a short attack
// and a decay to silence, so no sound starts or ends with a click. `SoundPlayer` queues them on an
// SDL audio device; without a device it says so in one log line and stays silent. A sound asked
// for while more than MAX_BACKLOG_SECONDS of audio wait in the queue is dropped, so the sound
// never lags behind the game.
//
//   SoundPlayer sound(rt.log());           // windowed runs that are not muted
//   sound.play(SoundKind::Coin);

#include <cstdint>
#include <vector>

#include <SDL.h>

namespace velmora {
class Log;
}

namespace velmora::app {

enum class SoundKind { Light, Medium, Success, Failure, Coin };

inline constexpr int SOUND_SAMPLE_RATE = 44100;
inline constexpr float SOUND_PEAK = 0.3f;   // of full scale

std::vector<int16_t> synthesize(SoundKind kind, int sampleRate = SOUND_SAMPLE_RATE);

// Where sounds go (the SDL player, or a test's recorder).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(SoundKind kind) = 0;
};

class SoundPlayer final : public SoundOutput {
public:
    static constexpr double MAX_BACKLOG_SECONDS = 0.15;

    // Opens the default audio device; on failure logs one line and plays nothing.
    explicit SoundPlayer(Log& log);
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool available() const { return _device != 0; }
    void play(SoundKind kind) override;
    // Bytes waiting to be played.
    uint32_t queuedBytes() const;

private:
    SDL_AudioDeviceID _device = 0;
    int _sampleRate = SOUND_SAMPLE_RATE;
    bool _subsystem = false;
    std::vector<std::vector<int16_t>> _sounds;   // by kind, made for the device's rate
};

}  // namespace velmora::app
