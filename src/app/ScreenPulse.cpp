/*
 * Turns the last entry of the pulse list into one full-screen tinted sprite added to the frame's
 * UI items, keeping no state between frames.
 */
#include "app/ScreenPulse.h"

namespace velmora::app {
namespace {

Color glowOf(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light: return {1, 1, 1, 0.3f};
        case HapticKind::Medium: return {1, 1, 1, 0.5f};
        case HapticKind::Success: return {0.3f, 0.95f, 0.4f, 0.55f};
        case HapticKind::Failure: return {1, 0.25f, 0.2f, 0.6f};
    }
    return {1, 1, 1, 0.3f};
}

}  // namespace

void addEdgeGlow(Color color, FrameScene& out) {
    UiItem item;
    item.hasRect = true;
    item.rect = UiRect{{LOGICAL_WIDTH / 2, LOGICAL_HEIGHT / 2}, {LOGICAL_WIDTH, LOGICAL_HEIGHT}, color};
    item.sprite = EDGE_GLOW_SPRITE;
    out.ui.push_back(item);
}

void addScreenPulse(const std::vector<HapticPulse>& pulses, int frameNow, FrameScene& out) {
    if (pulses.empty()) return;
    const HapticPulse& p = pulses.back();
    const int age = frameNow - p.frame;
    // A pulse stamped later than frameNow has a negative age and draws nothing.
    if (age < 0 || age >= PULSE_FRAMES) return;
    Color c = glowOf(p.kind);
    // At age 6 of 12 the factor is 0.5, so a medium pulse's alpha falls from 0.5 to 0.25.
    c.a *= 1 - static_cast<float>(age) / PULSE_FRAMES;
    addEdgeGlow(c, out);
}

}  // namespace velmora::app
