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

void addRect(FrameScene& out, Vector2 center, Vector2 size, Color color) {
    UiItem item;
    item.hasRect = true;
    item.rect = UiRect{center, size, color};
    out.ui.push_back(item);
}

}  // namespace

void addScreenPulse(const std::vector<HapticPulse>& pulses, int frameNow, FrameScene& out) {
    if (pulses.empty()) return;
    const HapticPulse& p = pulses.back();
    const int age = frameNow - p.frame;
    if (age < 0 || age >= PULSE_FRAMES) return;
    Color c = glowOf(p.kind);
    c.a *= 1 - static_cast<float>(age) / PULSE_FRAMES;
    const float w = LOGICAL_WIDTH, h = LOGICAL_HEIGHT, b = PULSE_BORDER;
    addRect(out, {w / 2, b / 2}, {w, b}, c);
    addRect(out, {w / 2, h - b / 2}, {w, b}, c);
    addRect(out, {b / 2, h / 2}, {b, h - 2 * b}, c);
    addRect(out, {w - b / 2, h / 2}, {b, h - 2 * b}, c);
}

}  // namespace velmora::app
