/*
 * Records haptic pulses with their frame and passes each one on to listeners; the Haptics
 * shorthands all end in HapticsService::pulse, which drops the call while the service is switched
 * off.
 */
#include "platform/services/Haptics.h"

#include <algorithm>

namespace velmora {

const char* hapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light: return "Light";
        case HapticKind::Medium: return "Medium";
        case HapticKind::Success: return "Success";
        case HapticKind::Failure: return "Failure";
    }
    return "Unknown";
}

void HapticsService::pulse(HapticKind kind) {
    if (!_enabled) return;
    const int frame = runtime().time().frameCount;
    // The most recent pulses are kept; past the limit the oldest half goes, so a long play stays small.
    if (_pulses.size() >= HAPTIC_PULSES_KEPT)
        _pulses.erase(_pulses.begin(), _pulses.begin() + static_cast<std::ptrdiff_t>(HAPTIC_PULSES_KEPT / 2));
    // Stored before the event is raised, so a listener that reads pulses() finds this pulse last.
    // At 4096 kept pulses the cut leaves 2048 and this makes 2049.
    _pulses.push_back({kind, frame});
    pulsed.invoke(kind);
}

// Counts what is still kept, so the result can fall after pulse cuts the list or clearRecord
// empties it.
int HapticsService::count(HapticKind kind) const {
    return static_cast<int>(
        std::count_if(_pulses.begin(), _pulses.end(), [&](const HapticPulse& p) { return p.kind == kind; }));
}

std::vector<HapticKind> HapticsService::kinds() const {
    std::vector<HapticKind> out;
    out.reserve(_pulses.size());
    for (auto& p : _pulses) out.push_back(p.kind);
    return out;
}

void Haptics::light(Runtime& runtime) { runtime.service<HapticsService>().pulse(HapticKind::Light); }
void Haptics::medium(Runtime& runtime) { runtime.service<HapticsService>().pulse(HapticKind::Medium); }
void Haptics::success(Runtime& runtime) { runtime.service<HapticsService>().pulse(HapticKind::Success); }
void Haptics::failure(Runtime& runtime) { runtime.service<HapticsService>().pulse(HapticKind::Failure); }

}  // namespace velmora
