/*
 * Turns trigger contacts of the hair's collider into strand changes, feedback, haptics and resize
 * events. The strands do the curling and straightening themselves; this component passes the call
 * to each and averages their results. The vibrating flag links the trigger handlers to the pulse
 * routine: entry sets it and starts the routine, exit clears it and lets the loop run out.
 */
#include "player/HairController.h"

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/services/Haptics.h"
#include "run/VelmoraGameManager.h"
#include "track/Comb.h"
#include "track/CurlyObstacle.h"
#include "track/DirtTap.h"
#include "track/LengthGates.h"
#include "track/Money.h"
#include "track/TimeSlower.h"
#include "track/Waterfall.h"
#include "track/WidthGates.h"

using namespace velmora;

namespace {
constexpr float VIBRATE_PAUSE = 0.1f;

void goodFeedback() {
    if (auto manager = VelmoraGameManager::Instance()) manager->ShowGoodFeedback();
}

void badFeedback() {
    if (auto manager = VelmoraGameManager::Instance()) manager->ShowBadFeedback();
}
}  // namespace

void HairController::describe(Fields<HairController>& f) { f.required("_hairs", &HairController::_hairs); }

// An empty list returns 0 before the division. An unset strand adds nothing but still counts in
// the divisor, so strands at 100 and 50 plus one unset give 50.
float HairController::getStraightPercentage() const {
    if (_hairs.empty()) return 0;
    float sum = 0;
    for (const auto& hair : _hairs)
        if (hair) sum += hair->getStraightPercentage();
    return sum / static_cast<float>(_hairs.size());
}

float HairController::getDirtyPercentage() const { return 0; }

void HairController::makeAllCurly() {
    for (const auto& hair : _hairs)
        if (hair) hair->makeCurly();
}

void HairController::makeAllStraight() {
    for (const auto& hair : _hairs)
        if (hair) hair->makeStraight();
}

void HairController::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.getComponent<CurlyObstacle>()) {
        badFeedback();
        Haptics::failure(gameObject().runtime());
        makeAllCurly();
    } else if (o.getComponent<Comb>()) {
        goodFeedback();
        makeAllStraight();
    } else if (o.getComponent<DirtTap>()) {
        badFeedback();
        Haptics::failure(gameObject().runtime());
    } else if (o.getComponent<Waterfall>()) {
        goodFeedback();
        Haptics::medium(gameObject().runtime());
    } else if (auto money = o.getComponent<Money>()) {
        money->collectMoney();
    } else if (auto length = o.getComponent<LengthGates>()) {
        length->touch();
        // The gate is touched even when nobody listens for its amount.
        if (!onLengthResize.empty()) onLengthResize.invoke(length->_amount);
    } else if (auto width = o.getComponent<WidthGates>()) {
        width->touch();
        if (!onWidthResize.empty()) onWidthResize.invoke(width->_amount);
    } else if (o.getComponent<TimeSlower>()) {
        // A second zone entered while pulsing must not start a second routine beside the first.
        if (_vibrating) return;
        // Set before the routine starts, because its loop tests this flag first.
        _vibrating = true;
        startRoutine(vibrateRoutine(VIBRATE_PAUSE));
    }
}

void HairController::onTriggerExit(Collider& other) {
    if (other.gameObject().getComponent<TimeSlower>()) _vibrating = false;
}

// The flag is tested once per pause, so after an exit the routine ends at its next wake-up.
Routine HairController::vibrateRoutine(float vibratePause) {
    while (_vibrating) {
        Haptics::light(gameObject().runtime());
        co_await wait(vibratePause);
    }
}
