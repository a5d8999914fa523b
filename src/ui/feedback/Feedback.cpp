/*
 * Runs praise pop-ups from request to destruction. The controller turns a request into a copy of
 * the matching template at a chosen spawn point, and the copy then animates and destroys itself.
 * The controller doesn't watch the copy: a separate timer, built from the same two durations,
 * opens it for requests again. A change to the copy's phases therefore needs a matching change to
 * that timer.
 */
#include "ui/feedback/Feedback.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace RoruzaVIRovudarodizor::UI::Feedback {

using velmora::RectTransform;
using velmora::Ref;
namespace tween = velmora::tween;

namespace {
// The position is the enum's value, so entries must stay in FeedbackType's order.
constexpr std::array<const char*, 8> FEEDBACK_TYPE_NAMES{"BEAUTY", "PERFECT",  "COOL",    "FEED",
                                                         "OH_NO",  "BAD_MOVE", "AMAZING", "ONE_MORE"};
}

std::span<const char* const> velmoraEnumNames(FeedbackType) { return FEEDBACK_TYPE_NAMES; }

std::string feedbackTypeName(FeedbackType type) {
    // A negative value turns into a huge index here and fails the bound, so -1 gives "-1" just as
    // 8 gives "8".
    auto i = static_cast<size_t>(type);
    return i < FEEDBACK_TYPE_NAMES.size() ? FEEDBACK_TYPE_NAMES[i] : std::to_string(static_cast<int32_t>(type));
}

// ---- Feedback ----------------------------------------------------------------------------

void Feedback::describe(velmora::Fields<Feedback>& f) { f("type", &Feedback::type); }

void Feedback::awake() { _rectTransform = getComponent<RectTransform>(); }

void Feedback::Show(float appearTime, float showTime) {
    Ref<velmora::Transform> self(&transform());
    Ref<velmora::GameObject> copy(&gameObject());
    velmora::Runtime& rt = gameObject().runtime();
    // An earlier run is stopped first, or two sequences would drive the same scale.
    _sequence.kill();
    _sequence = tween::sequence(rt);
    _sequence.append(tween::scale(rt, self, 1.0f, appearTime).setEase(velmora::Ease::OutElastic))
        .appendInterval(showTime)
        .append(tween::scale(rt, self, 0.0f, appearTime).setEase(velmora::Ease::Linear))
        .onComplete([copy] {
            // The reference is tested because the object may already be gone when the sequence
            // ends.
            if (copy) copy->runtime().destroy(*copy);
        });
}

// ---- FeedbackController ------------------------------------------------------------------

void FeedbackController::describe(velmora::Fields<FeedbackController>& f) {
    f("_feedbackList", &FeedbackController::_feedbackList)("spawnPositions", &FeedbackController::spawnPositions)(
        "appearTime", &FeedbackController::appearTime)("showTime", &FeedbackController::showTime);
}

void FeedbackController::onEnable() {
    // Without this, a switch-off during a pop-up (or a request while switched off) would leave
    // the controller busy for good and every later pop-up would be dropped.
    _isFeedbackOnScreen = false;
}

void FeedbackController::Show(FeedbackType type) {
    if (_isFeedbackOnScreen) return;
    velmora::Debug::log(gameObject().runtime(), feedbackTypeName(type));
    Ref<Feedback> found;
    for (const Ref<Feedback>& candidate : _feedbackList) {
        if (candidate && candidate->type == type) {
            found = candidate;
            break;
        }
    }
    velmora::Debug::log(gameObject().runtime(),
                        found ? found->gameObject().name() + " (Feedback)" : std::string("null"));
    // This exit and the one for a missing spawn point come before the busy flag is set, so a
    // request that shows nothing doesn't block the next one.
    if (!found) return;

    Ref<RectTransform> spawn = GetSpawnPosWithoutRepeats();
    if (!spawn) {
        velmora::Debug::logWarning(gameObject().runtime(), "FeedbackController on '" + gameObject().name() +
                                                               "': no spawn position to show " +
                                                               feedbackTypeName(type) + "; the pop-up is skipped");
        return;
    }
    velmora::GameObject& copy = gameObject().runtime().instantiate(found->gameObject(), &transform(), false);
    Ref<Feedback> shown = copy.getComponent<Feedback>();
    copy.transform().setPosition(spawn->transform().position());
    copy.transform().setRotation(spawn->transform().rotation());
    // The copy starts at zero because Show only sets the scale to reach, not the one to grow from.
    copy.transform().setLocalScale(velmora::Vector3::zero());
    if (shown) shown->Show(appearTime, showTime);

    _isFeedbackOnScreen = true;
    // Leaves out the shrink: with 0.5 and 2 the flag clears after 2.5 s, while the copy's
    // animation takes 3 s.
    startRoutine(SetIsFeedbackOnScreenWithDelay(showTime + appearTime));
}

Ref<RectTransform> FeedbackController::GetSpawnPosWithoutRepeats() {
    const int count = static_cast<int>(spawnPositions.size());
    if (count == 0) return {};
    int index = 0;
    // A single point is the only choice; redrawing against it would never end.
    if (count > 1) {
        // Redraws until the index differs from the last one. As that starts at 0, the first pop-up
        // never uses point 0 when there are several.
        do index = velmora::Random::range(gameObject().runtime(), 0, count);
        while (index == _lastSpawnPosIndex);
    }
    _lastSpawnPosIndex = index;
    return spawnPositions[static_cast<size_t>(index)];
}

velmora::Routine FeedbackController::SetIsFeedbackOnScreenWithDelay(float delay) {
    co_await velmora::wait(delay);
    _isFeedbackOnScreen = false;
}

}  // namespace RoruzaVIRovudarodizor::UI::Feedback
