#pragma once
// Praise pop-ups: one template per kind of word; the controller copies the template to a spawn
// point, grows it with an elastic overshoot, holds it, shrinks it and destroys it, and shows at
// most one pop-up at a time (requests while one is on screen are dropped, not queued). The next
// request is accepted once the shrink begins, and never at the spawn point used last.
//
//   auto& kinds = Feedback::goodFeedbacks;
//   controller->Show(kinds[velmora::Random::range(rt, 0, static_cast<int>(kinds.size()))]);

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace RoruzaVIRovudarodizor::UI::Feedback {

// The words a pop-up can show.
enum class FeedbackType : int32_t {
    BEAUTY = 0,
    PERFECT = 1,
    COOL = 2,
    FEED = 3,
    OH_NO = 4,
    BAD_MOVE = 5,
    AMAZING = 6,
    ONE_MORE = 7,
};

// Names scene files may write for a kind ("PERFECT"...).
std::span<const char* const> velmoraEnumNames(FeedbackType);

// The name of a kind, or its number when it has none.
std::string feedbackTypeName(FeedbackType type);

// A pop-up template, and each copy of it on the screen.
class Feedback : public velmora::Component {
public:
    // The fixed lists callers draw a kind from.
    static constexpr std::array<FeedbackType, 3> goodFeedbacks{FeedbackType::BEAUTY, FeedbackType::COOL,
                                                               FeedbackType::PERFECT};
    static constexpr std::array<FeedbackType, 3> badFeedbacks{FeedbackType::FEED, FeedbackType::OH_NO,
                                                              FeedbackType::BAD_MOVE};
    static constexpr std::array<FeedbackType, 2> moneyFeedbacks{FeedbackType::AMAZING, FeedbackType::ONE_MORE};
    static constexpr std::array<FeedbackType, 2> finishFeedbacks{FeedbackType::PERFECT, FeedbackType::COOL};

    FeedbackType type = FeedbackType::BEAUTY;   // the kind this template shows

    // Grows to 1 over `appearTime` (OutElastic), holds `showTime`, shrinks to 0 over
    // `appearTime` (Linear), on scaled time, then destroys this object.
    void Show(float appearTime, float showTime);
    // The element's rectangle, found when the object wakes up.
    velmora::Ref<velmora::RectTransform> rectTransform() const { return _rectTransform; }

    void awake() override;
    static void describe(velmora::Fields<Feedback>& f);

private:
    velmora::Sequence _sequence;
    velmora::Ref<velmora::RectTransform> _rectTransform;
};

// Places and paces the pop-ups; the copies are created as its children.
class FeedbackController : public velmora::Component {
public:
    std::vector<velmora::Ref<velmora::RectTransform>> spawnPositions;   // screen places for pop-ups
    float appearTime = 0.5f;   // seconds of the grow and of the shrink
    float showTime = 2.0f;     // seconds at full size

    // Shows a pop-up of `type` unless one is on screen. Logs the kind and the template found.
    // With one spawn point every pop-up uses it; with none the pop-up is skipped with a warning.
    void Show(FeedbackType type);
    // The spawn point for the next pop-up, never the one used last when there are two or more;
    // none when there are no spawn points.
    velmora::Ref<velmora::RectTransform> GetSpawnPosWithoutRepeats();
    // Clears the on-screen flag after `delay` scaled seconds.
    velmora::Routine SetIsFeedbackOnScreenWithDelay(float delay);

    bool isFeedbackOnScreen() const { return _isFeedbackOnScreen; }

    // Clears the on-screen flag: a switch-off stopped the routine that would have cleared it.
    void onEnable() override;
    static void describe(velmora::Fields<FeedbackController>& f);

private:
    std::vector<velmora::Ref<Feedback>> _feedbackList;   // one template per kind; the first match wins
    bool _isFeedbackOnScreen = false;
    int _lastSpawnPosIndex = 0;
};

}  // namespace RoruzaVIRovudarodizor::UI::Feedback
