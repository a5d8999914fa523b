/*
 * Queues the pulses that arrive during a tick, keeps the last one in afterTick() and draws it as a
 * fading edge glow.
 */
#include "app/HapticStandIn.h"

#include <algorithm>

#include "app/ScreenPulse.h"

namespace velmora::app {

Color HapticStandIn::tintOf(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light: return {1, 1, 1, 0.25f};
        case HapticKind::Medium: return {1, 1, 1, 0.4f};
        case HapticKind::Success: return {0.3f, 1, 0.4f, 0.45f};
        case HapticKind::Failure: return {1, 0.2f, 0.2f, 0.5f};
    }
    return {1, 1, 1, 0};
}

HapticStandIn::HapticStandIn(Runtime& rt) : _rt(rt) {
    _token = _rt.service<HapticsService>().pulsed.add([this](HapticKind kind) { _pulses.push_back(kind); });
}

HapticStandIn::~HapticStandIn() { _rt.service<HapticsService>().pulsed.remove(_token); }

void HapticStandIn::afterTick() {
    for (HapticKind kind : _pulses) {
        // When one tick gives several pulses the last one wins, and all of them are timed from the
        // end of the tick.
        _kind = kind;
        _pulseAt = _rt.time().unscaledTime;
    }
    _pulses.clear();
}

float HapticStandIn::strength() const {
    if (_pulseAt < 0) return 0;
    const double since = _rt.time().unscaledTime - _pulseAt;
    // Halfway, at 0.09 of 0.18 seconds, this gives 0.5, so a Medium tint of alpha 0.4 is drawn at
    // 0.2.
    return static_cast<float>(std::clamp(1.0 - since / PULSE_SECONDS, 0.0, 1.0));
}

void HapticStandIn::addOverlay(FrameScene& frame) const {
    const float s = strength();
    if (s <= 0) return;
    Color tint = tintOf(_kind);
    tint.a *= s;
    addEdgeGlow(tint, frame);
}

}  // namespace velmora::app
