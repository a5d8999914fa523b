#include "app/GateChangeFeedback.h"

#include <algorithm>
#include <cmath>

#include "app/BraidInFrame.h"
#include "platform/core/Runtime.h"
#include "player/HairController.h"
#include "player/PlayerController.h"
#include "shop/HairModificationController.h"
#include "track/Gate.h"

namespace velmora::app {
namespace {

constexpr double FADE_SECONDS = 0.4;                  // the text's fade at the end of its life
constexpr float START_ABOVE = 0.5f;                   // world units above the braid's end
constexpr Color GROW_GLOW{1.0f, 0.86f, 0.35f};         // gold
constexpr Color SHRINK_GLOW{0.55f, 0.12f, 0.16f};      // dusky red
constexpr float GLOW_STRENGTH = 0.65f;
// Lighter than the gates' own colours, so the text stands out from the green track.
constexpr Color GROW_TEXT{0.55f, 1.0f, 0.5f};
constexpr Color SHRINK_TEXT{1.0f, 0.5f, 0.42f};

}  // namespace

GateChangeFeedback::GateChangeFeedback(Runtime& rt) : _rt(rt) {}

GateChangeFeedback::~GateChangeFeedback() { unfollow(); }

std::string GateChangeFeedback::changeText(float amount, bool length) {
    std::string number = Gate::formatAmount(amount);
    // A true minus sign reads better than a hyphen at this size.
    if (!number.empty() && number.front() == '-') number.replace(0, 1, "\u2212");
    return number + (length ? " LENGTH" : " WIDTH");
}

void GateChangeFeedback::follow(Ref<HairController> hair) {
    unfollow();
    _hair = hair;
    if (!_hair) return;
    _lengthToken = _hair->onLengthResize.add([this](float amount) { changed(amount, true); });
    _widthToken = _hair->onWidthResize.add([this](float amount) { changed(amount, false); });
}

void GateChangeFeedback::unfollow() {
    if (!_hair) return;
    _hair->onLengthResize.remove(_lengthToken);
    _hair->onWidthResize.remove(_widthToken);
    _hair = {};
}

void GateChangeFeedback::changed(float amount, bool length) {
    _changes.push_back({changeText(amount, length), amount > 0, _rt.time().unscaledTime});
}

void GateChangeFeedback::afterTick() {
    auto player = _rt.findObjectOfType<PlayerController>();
    Ref<HairController> hair = player ? player->hairController() : Ref<HairController>();
    if (hair.get() != _hair.get() || (!hair && _hair)) follow(hair);
    if (!hair) _changes.clear();
    watchUpgrades();
    const double now = _rt.time().unscaledTime;
    std::erase_if(_changes, [&](const Change& c) { return now - c.at >= RISE_SECONDS; });
}

void GateChangeFeedback::watchUpgrades() {
    auto upgrades = _rt.findObjectOfType<Scripts::HairModificationController>();
    auto settings = upgrades ? upgrades->settings() : Ref<Scripts::HairModificationSettings>();
    const bool same = upgrades.get() == _upgrades.get();
    _upgrades = upgrades;
    if (!settings) return;
    const int length = settings->getLevel(ModificationType::LENGT),
              volume = settings->getLevel(ModificationType::VOLUME);
    // The levels a screen starts with (the saved ones) were bought before; only a rise is a sale.
    if (same) {
        if (length > _lengthLevel) changed(settings->getValue(ModificationType::LENGT, _lengthLevel), true);
        if (volume > _volumeLevel) changed(settings->getValue(ModificationType::VOLUME, _volumeLevel), false);
    }
    _lengthLevel = length;
    _volumeLevel = volume;
}

void GateChangeFeedback::addOverlay(FrameScene& frame) const {
    if (_changes.empty()) return;
    auto player = _rt.findObjectOfType<PlayerController>();
    auto end = player ? player->getEndOfTail() : Ref<Transform>();
    auto root = player ? player->hairToScale() : Ref<Transform>();
    if (!end || !root) return;
    // From the middle of the braid: its end trails low on the screen, under the thumb.
    const Vector3 from = Vector3::lerp(root->position(), end->position(), 0.5f);
    const double now = _rt.time().unscaledTime;
    // Newer texts start lower, so two gates in quick succession never print over each other.
    for (size_t i = 0; i < _changes.size(); ++i) {
        const Change& c = _changes[i];
        const float t = static_cast<float>(std::clamp((now - c.at) / RISE_SECONDS, 0.0, 1.0));
        const float climb = 1 - (1 - t) * (1 - t);
        const float fade = static_cast<float>(std::clamp((RISE_SECONDS - (now - c.at)) / FADE_SECONDS, 0.0, 1.0));
        Color color = c.grows ? GROW_TEXT : SHRINK_TEXT;
        color.a = fade;
        const float stacked = static_cast<float>(_changes.size() - 1 - i) * TEXT_HEIGHT;
        frame.labels.push_back(
            {from + Vector3{0, START_ABOVE + stacked + RISE_HEIGHT * climb, 0}, c.text, TEXT_HEIGHT, color});
    }
    const Change& latest = _changes.back();
    const double age = now - latest.at;
    if (age >= GLOW_SECONDS) return;
    if (WorldTube* braid = braidTube(_rt, frame))
        tintTube(*braid, latest.grows ? GROW_GLOW : SHRINK_GLOW,
                 GLOW_STRENGTH * static_cast<float>(1 - age / GLOW_SECONDS));
}

}  // namespace velmora::app
