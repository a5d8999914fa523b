/*
 * Draws the finish's reward sequence by editing a frame already read from the scene. afterTick
 * watches the finish and the balance and records when the rise began, when the mark was chosen and
 * when coins arrived. addOverlay only reads those times and derives every effect from its age, so
 * drawing the same moment twice gives the same picture. It must run after the frame is filled,
 * because it moves the braid's points and recolours primitives and labels that are already there.
 */
#include "app/FinishPayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/BraidInFrame.h"
#include "app/ShopBackdrop.h"
#include "app/render/Projection.h"
#include "finish/FinishController.h"
#include "platform/core/Runtime.h"
#include "run/VelmoraGameManager.h"

using velmora::Scripts::Finish::FinishController;

namespace velmora::app {
namespace {

constexpr float TWO_PI = 6.2831853f;
constexpr double SWAY_RAMP = 0.4;            // seconds for the sway to build up
constexpr float SWAY_LAG = 2.2f;             // radians the tip trails the root, so it ripples
constexpr Color MARK_LIT{1.0f, 0.84f, 0.3f};
constexpr Color MARK_GLOW{1.0f, 0.93f, 0.55f, 0.4f};
constexpr Color REWARD_LIT{1.0f, 0.97f, 0.85f};
constexpr float REWARD_GROWTH = 1.6f;
constexpr Color COIN_GOLD{1.0f, 0.8f, 0.2f};
constexpr Color COIN_SHINE{1.0f, 0.96f, 0.75f};
constexpr float COIN_FONT = 64;              // logical pixels
constexpr float COIN_SPEED = 760;            // logical pixels a second, outward
constexpr float COIN_FALL = 1500;            // logical pixels a second squared
constexpr double READOUT_POP = 0.35;         // seconds of the readout's overshooting grow
constexpr Color READOUT_GOLD{1.0f, 0.86f, 0.25f};
const char* const WIN_MENU = "WinMenu";
const char* const COIN_GLYPH = "\u25CF";     // a filled circle

// Runs from 0 at t = 0 to 1 at t = 1 but overshoots on the way: at t = 0.5 it is 1 - 0.338 +
// 0.425, about 1.09.
float outBack(float t) {
    const float c = 1.70158f, u = t - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}

void addText(FrameScene& frame, Vector2 centre, const std::string& text, float font, Color color) {
    UiItem item;
    item.hasText = true;
    item.text = UiText{centre, {font * 4, font * 1.4f}, text, font, color, UiAlign::Center};
    frame.ui.push_back(std::move(item));
}

}  // namespace

float FinishPayout::swayAt(float along, double seconds) {
    const float ramp = static_cast<float>(std::clamp(seconds / SWAY_RAMP, 0.0, 1.0));
    const float phase = TWO_PI * static_cast<float>(seconds / SWAY_PERIOD) - SWAY_LAG * along;
    // The offset grows with along to the power 1.5, so the root stays fixed and the bend gathers
    // near the tip: a quarter of the way up, the reach is 1.1 * 0.125, about 0.14 units. The ramp
    // starts the swing from rest without a jump.
    return SWAY_REACH * ramp * along * std::sqrt(along) * std::sin(phase);
}

void FinishPayout::afterTick() {
    auto finish = _rt.findObjectOfType<FinishController>();
    // A different finish, or none at all, drops everything measured for the previous one.
    if (finish.get() != _finish.get() || (!finish && _finish)) {
        _finish = finish;
        _riseAt = _markAt = -1;
        _coins.reset();
        _chunksAt.clear();
    }
    if (!_finish) return;
    const double now = _rt.time().unscaledTime;
    // Both times are latched on the first tick that meets their condition; -1 means not yet.
    if (_riseAt < 0 && _finish->braidEnd()) _riseAt = now;
    if (_markAt < 0 && _finish->reachedMark() >= 0) _markAt = now;
    auto manager = VelmoraGameManager::Instance();
    if (_markAt < 0 || !manager || !showing()) return;
    const int coins = manager->getCoins();
    // The first balance seen is only a baseline. After that a rise between two ticks counts as one
    // chunk, whatever its size: 100, 100, 110 records one time. A fall moves the baseline without
    // a burst.
    if (_coins && coins > *_coins) _chunksAt.push_back(now);
    _coins = coins;
}

bool FinishPayout::showing() const {
    if (!_finish || _riseAt < 0) return false;
    auto canvas = _finish->shopCanvas();
    // A finish with no shop canvas counts as still showing.
    return !(canvas && canvas->activeInHierarchy());
}

void FinishPayout::addOverlay(FrameScene& frame) const {
    if (_finish && _riseAt >= 0 && !showing()) clearShopBackdrop(_rt, frame);
    if (!showing()) return;
    const double now = _rt.time().unscaledTime;
    sway(frame, now);
    if (_markAt < 0) return;
    // The win menu's tint goes under the world's labels, so the lit mark's reward still reads.
    for (UiItem& item : frame.ui)
        if (item.name == WIN_MENU) item.underWorldLabels = true;
    // UI items are drawn in list order, so the readout is added last and lies over the coins.
    lightMark(frame, now);
    burst(frame, now);
    readout(frame, now);
}

void FinishPayout::sway(FrameScene& frame, double now) const {
    // At least two points are needed, since the divisor below is the point count less one.
    WorldTube* braid = braidTube(_rt, frame);
    if (!braid || braid->points.size() < 2 || !frame.hasCamera) return;
    // Across the view, level with the ground, so the swing always reads as side to side.
    Vector3 across = frame.camera.rotation * Vector3::right();
    across.y = 0;
    // A camera whose right axis is nearly vertical leaves no level direction to normalise, so the
    // braid is not swayed.
    if (across.length() < 1e-4f) return;
    across = across.normalized();
    const float last = static_cast<float>(braid->points.size() - 1);
    for (size_t i = 0; i < braid->points.size(); ++i)
        braid->points[i] += across * swayAt(static_cast<float>(i) / last, now - _riseAt);
}

void FinishPayout::lightMark(FrameScene& frame, double now) const {
    const int index = _finish->reachedMark();
    const auto& marks = _finish->finishParts();
    if (index < 0 || index >= static_cast<int>(marks.size()) || !marks[static_cast<size_t>(index)]) return;
    const Transform& mark = *marks[static_cast<size_t>(index)];
    // Swings between 0.5 and 1 every 0.6 seconds, which takes the glow's alpha from 0.2 to 0.4.
    const float pulse = 0.75f + 0.25f * std::sin(TWO_PI * static_cast<float>((now - _markAt) / 0.6));
    // The reader copies each pose, so the mark's primitive and labels sit exactly where it does.
    const size_t count = frame.primitives.size();
    // The count is fixed before the loop because each glow is appended to the same list at the
    // same position; a live count would match the glows too and never end.
    for (size_t i = 0; i < count; ++i) {
        if (!(frame.primitives[i].pose.position == mark.position())) continue;
        frame.primitives[i].color = MARK_LIT;
        WorldPrimitive glow = frame.primitives[i];
        glow.size = Vector3::scale(glow.size, {1.2f, 2.6f, 1.8f});
        glow.color = MARK_GLOW;
        glow.color.a *= pulse;
        frame.primitives.push_back(glow);
    }
    for (int c = 0; c < mark.childCount(); ++c)
        for (WorldLabel& l : frame.labels)
            if (l.position == mark.child(c).position()) {
                l.color = REWARD_LIT;
                l.characterSize *= REWARD_GROWTH;
            }
}

void FinishPayout::burst(FrameScene& frame, double now) const {
    auto end = _finish->braidEnd();
    if (!end || !frame.hasCamera) return;
    const Projector view(frame.camera, static_cast<int>(LOGICAL_WIDTH), static_cast<int>(LOGICAL_HEIGHT));
    Vector2 at;
    if (!view.worldToScreen(end->position(), at)) return;
    // A screen y of 500 from the top becomes 1920 - 500 = 1420.
    const Vector2 origin{at.x, LOGICAL_HEIGHT - at.y};   // the UI's origin is bottom-left
    for (size_t chunk = 0; chunk < _chunksAt.size(); ++chunk) {
        const float age = static_cast<float>(now - _chunksAt[chunk]);
        // Finished chunks are skipped but stay in the list, so later chunks keep the index that
        // sets their fan's angle.
        if (age < 0 || age >= BURST_SECONDS) continue;
        const float left = 1 - age / static_cast<float>(BURST_SECONDS);
        for (int k = 0; k < BURST_COINS; ++k) {
            // Each chunk's fan is turned a little from the last, so the coins never fly in rows.
            const float angle = TWO_PI * (static_cast<float>(k) + 0.37f * static_cast<float>(chunk)) / BURST_COINS;
            // The remainder is 0 to 4, so speeds vary from 70 to 100 percent without random
            // numbers. Coin 1 of chunk 0 gives 7 % 5 = 2, a factor of 0.85 and 646 pixels a
            // second.
            const float speed = COIN_SPEED * (0.7f + 0.3f * static_cast<float>((k * 7 + chunk * 3) % 5) / 4);
            const Vector2 p{origin.x + std::cos(angle) * speed * age,
                            origin.y + std::sin(angle) * speed * age + 0.5f * COIN_FALL * age * age * -1};
            const float size = COIN_FONT * (0.6f + 0.4f * left);
            Color gold = COIN_GOLD, shine = COIN_SHINE;
            // Coins stay opaque until a third of their life is left, then fade to nothing over the
            // last 0.3 of the 0.9 seconds.
            gold.a = shine.a = std::min(1.0f, 3 * left);
            addText(frame, p, COIN_GLYPH, size, gold);
            addText(frame, {p.x - size * 0.12f, p.y + size * 0.12f}, COIN_GLYPH, size * 0.4f, shine);
        }
    }
}

void FinishPayout::readout(FrameScene& frame, double now) const {
    const auto split = FinishController::splitReward(_finish->chosenReward());
    // The amount shown is what the chunks add up to, and a total of zero draws nothing.
    const int paid = split.chunkSize * split.chunks;
    if (paid <= 0) return;
    // Halfway through the pop, at 0.175 seconds, the font is about 170 * 1.09 = 185 pixels before
    // it settles at 170.
    const float grow = outBack(static_cast<float>(std::clamp((now - _markAt) / READOUT_POP, 0.0, 1.0)));
    addText(frame, {LOGICAL_WIDTH / 2, READOUT_CENTRE_Y}, "+" + std::to_string(paid), READOUT_FONT * grow,
            READOUT_GOLD);
}

}  // namespace velmora::app
