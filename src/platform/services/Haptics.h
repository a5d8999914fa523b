#pragma once
// Haptic pulses. There is no motor on a desktop: the service records every pulse in order, with
// the frame it was given on, so tests and the front end can read them.
//
//   Haptics::light(gameObject().runtime());
//   auto& pulses = rt.service<HapticsService>().pulses();

#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace velmora {

enum class HapticKind { Light, Medium, Success, Failure };
const char* hapticKindName(HapticKind kind);   // "Light", "Medium", "Success", "Failure"

struct HapticPulse {
    HapticKind kind;
    int frame;
};

// Pulses kept in memory (tests and tools read them); the most recent ones stay.
constexpr size_t HAPTIC_PULSES_KEPT = 4096;

class HapticsService : public Service {
public:
    // Does nothing while switched off (the player turned vibration off).
    void pulse(HapticKind kind);
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool enabled() const { return _enabled; }
    // Raised with every pulse as it is given (the front end shows and plays it).
    Event<HapticKind> pulsed;
    const std::vector<HapticPulse>& pulses() const { return _pulses; }
    // Pulses of one kind among those kept.
    int count(HapticKind kind) const;
    // Just the kinds, in order.
    std::vector<HapticKind> kinds() const;
    void clearRecord() { _pulses.clear(); }

private:
    std::vector<HapticPulse> _pulses;
    bool _enabled = true;
};

// Shorthands for a runtime's haptics.
struct Haptics {
    static void light(Runtime& runtime);
    static void medium(Runtime& runtime);
    static void success(Runtime& runtime);
    static void failure(Runtime& runtime);
};

}  // namespace velmora
