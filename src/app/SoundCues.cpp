/*
 * Polls the game once per tick and turns changes into sounds. Pulses queue through a subscription,
 * while coins, paint and the runner's place are compared with values kept from the previous
 * afterTick. Sounds are gathered first and played last, after the output has been switched.
 */
#include "app/SoundCues.h"

#include "finish/FinishStarter.h"
#include "platform/paint/Paint.h"
#include "platform/storage/KeyValueStore.h"
#include "player/PlayerController.h"
#include "run/VelmoraGameManager.h"

namespace velmora::app {

SoundKind SoundCues::soundOf(HapticKind kind, bool painting) {
    switch (kind) {
        case HapticKind::Light: return SoundKind::Tick;
        case HapticKind::Medium: return SoundKind::Swish;
        case HapticKind::Success: return painting ? SoundKind::Swish : SoundKind::GateUp;
        case HapticKind::Failure: return SoundKind::GateDown;
    }
    return SoundKind::Tick;
}

SoundCues::SoundCues(Runtime& rt, SoundOutput& sound) : _rt(rt), _sound(sound) {
    _token = _rt.service<HapticsService>().pulsed.add([this](HapticKind kind) { _pulses.push_back(kind); });
}

// The callback captures this, so it must not outlive the object.
SoundCues::~SoundCues() { _rt.service<HapticsService>().pulsed.remove(_token); }

bool SoundCues::soundOn() const {
    try {
        return _rt.store().getInt(SOUND_ON_KEY, 1) != 0;
    } catch (const StorageError&) {
        // A store that cannot be read keeps the sound as it was.
        return _on.value_or(true);
    }
}

float SoundCues::paintedNow() const {
    float painted = 0;
    _rt.forEachObjectOfType<CoverageCounter>([&painted](CoverageCounter& c) {
        painted += c.fraction();
        return true;
    });
    return painted;
}

// Going from -0.2 to 0.1 past the line is a crossing. The first sighting only records the offset,
// and losing either object clears it.
bool SoundCues::crossedFinish() {
    auto line = _rt.findObjectOfType<FinishStarter>();
    auto runner = _rt.findObjectOfType<PlayerController>();
    if (!line || !runner) {
        _runnerZ.reset();
        return false;
    }
    const float past = runner->transform().position().z - line->transform().position().z;
    const bool crossed = _runnerZ && *_runnerZ < 0 && past >= 0;
    _runnerZ = past;
    return crossed;
}

void SoundCues::afterTick() {
    const bool on = soundOn();
    if (_on != on) _sound.setOn(on);
    _on = on;
    const float painted = paintedNow();
    // Any change in the summed fractions since the last tick counts as painting; the first reading
    // never does.
    const bool painting = _painted && *_painted != painted;
    _painted = painted;
    std::vector<SoundKind> heard;
    for (HapticKind kind : _pulses) heard.push_back(soundOf(kind, painting));
    _pulses.clear();
    auto manager = VelmoraGameManager::Instance();
    std::optional<int> coins;
    if (manager) coins = manager->getCoins();
    const double now = _rt.time().unscaledTime;
    if (coins && _coins && *coins > *_coins && (_coinAt < 0 || now - _coinAt >= COIN_GAP_SECONDS)) {
        heard.push_back(SoundKind::Coin);
        _coinAt = now;
    }
    // Updated even when the gap suppressed the chime, so that gain is not chimed later.
    _coins = coins;
    if (crossedFinish()) heard.push_back(SoundKind::Fanfare);
    // Leaves only after the state is brought up to date, so switching on replays nothing old.
    if (!on) return;
    for (SoundKind kind : heard) _sound.play(kind);
}

}  // namespace velmora::app
