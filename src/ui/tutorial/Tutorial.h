#pragma once
// Tutorial overlays: an instruction, a pointing hand and an optional touch-catching plane that
// pop in by growing the overlay's direct children from nothing, stay until the kind's rule (or
// an owner) hides them, then shrink away and switch the overlay's object off.
//
// Show and hide animations, pulses and the hand loop run on real time, so they play at full
// speed whatever the time scale; the wait of the time-handled kinds counts scaled game time.
//
//   tutorial->type(TutorialType::CLICK_HANDLED_SIMPLE);
//   tutorial->Show();                               // grows over 1 s
//   tutorial->onHideStart = [this] { startPlay(); };
//   // the first press after the show runs Hide(_hideSpeed), which runs onHideStart first

#include <cstdint>
#include <functional>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Elements.h"

namespace RoruzaVIRovudarodizor::UI::Tutorial {

// Whether the plane is switched on at show and what hides the tutorial.
enum class TutorialType : int32_t {
    MANUAL_SIMPLE = 0,
    MANUAL_PLANE = 1,
    CLICK_HANDLED_SIMPLE = 2,
    CLICK_HANDLED_PLANE = 3,
    TIME_HANDLED_SIMPLE = 4,
    TIME_HANDLED_PLANE = 5,
};

// Names scene files may write for a kind ("MANUAL_SIMPLE"...).
std::span<const char* const> velmoraEnumNames(TutorialType);

// The base overlay; with no children it is the empty tutorial that shows nothing.
class Tutorial : public velmora::Component {
public:
    // Run at the start of every hide; assigned by the owner, not added.
    std::function<void()> onHideStart;

    // Write-only settings for owners.
    void type(TutorialType value) { _type = value; }
    void timeToHide(float value) { _timeToHide = value; }
    void hideSpeed(float value) { _hideSpeed = value; }

    // Puts the parts in their starting state before a show: every direct child at scale zero.
    virtual void ResetValues();
    // Activates the overlay and grows its parts over `timeToShow` real seconds.
    virtual void Show(float timeToShow = 1);
    // Runs when the show animation has finished (never for a tutorial without children).
    virtual void OnShown();
    virtual void ShowImmidiately();
    // Shrinks the parts over `timeToHide` real seconds, then switches the object off; ignored
    // while the object itself is inactive.
    virtual void Hide(float timeToHide = 1);
    virtual void HideImmidiately();

    // Switches the plane's image and its touch catching on or off.
    void SetEnablePlane(bool enable);
    // Applies the kind's plane rule and starts its hide rule.
    void SetOptionsByType(TutorialType type);
    // True in the frame the primary pointer or the first touch went down.
    bool MouseClicked() const;
    // Waits `waitTimeInSeconds` scaled seconds, then runs `call` if set.
    velmora::Routine WaitAndCall(float waitTimeInSeconds, std::function<void()> call);
    // Waits until `predicate` holds (tested once per frame), then runs `call` if set.
    velmora::Routine CheckForEventAndCall(std::function<bool()> predicate, std::function<void()> call);

    static void describe(velmora::Fields<Tutorial>& f);

protected:
    velmora::Ref<velmora::Image> _image;       // the plane; found on the object on first use
    velmora::Sequence _sequence;               // the show or hide animation running
    TutorialType _type = TutorialType::CLICK_HANDLED_SIMPLE;
    float _timeToHide = 3;                     // seconds of scaled time, time-handled kinds
    float _hideSpeed = 1;                      // duration of a hide started by the kind's rule

    // The base fields, for the kinds' own descriptions.
    template <class T>
    static void describeBase(velmora::Fields<T>& f) {
        f("_image", &Tutorial::_image)("_type", &Tutorial::_type)("_timeToHide", &Tutorial::_timeToHide)(
            "_hideSpeed", &Tutorial::_hideSpeed);
    }

    // The endless instruction pulse: to 0.9 over 0.5 s and back to 1 over 0.5 s, from the
    // instruction's transform; replaces any pulse already running.
    static velmora::Sequence buildPulse(const velmora::Ref<velmora::Text>& instruction, bool unscaled,
                                        velmora::Sequence& running);
};

// "Tap to play": a still instruction.
class TapToPlayTutorial : public Tutorial {
public:
    velmora::Ref<velmora::Text> instructionText;
    velmora::Sequence instructionAnimation;

    // The instruction stays still: this tutorial waits for a tap that starts the level, and a
    // pulsing text would only compete with the level's first frame.
    void OnShown() override;
    void Hide(float timeToHide = 1) override;
    // The same 1 s pulse as PulseTutorial on scaled game time; for owners that want it.
    void StartInstructionAnimation();

    static void describe(velmora::Fields<TapToPlayTutorial>& f);
};

// An instruction that pulses once shown.
class PulseTutorial : public Tutorial {
public:
    velmora::Ref<velmora::Text> instructionText;
    velmora::Sequence instructionAnimation;

    void OnShown() override;
    void Hide(float timeToHide = 1) override;
    // The endless 1 s pulse on real time.
    void StartInstructionAnimation();

    static void describe(velmora::Fields<PulseTutorial>& f);
};

// A hand that presses at one place, slides to another and lets go, beside a pulsing instruction.
class HoldToAvoidTutorial : public Tutorial {
public:
    velmora::Ref<velmora::Transform> upPoinerPos;     // where the hand starts
    velmora::Ref<velmora::Transform> downPointerPos;  // where the hand slides to
    velmora::Ref<velmora::GameObject> pointer;        // the hand
    velmora::Ref<velmora::Text> instructionText;
    velmora::Sequence pointerAnimation;
    velmora::Sequence instructionAnimation;

    // Stops the running hand and text loops, then the base reset, then the hand to `upPoinerPos`.
    void ResetValues() override;
    void OnShown() override;
    void Hide(float timeToHide = 1) override;
    // The endless 1 s pulse on real time.
    void StartInstructionAnimation();
    // The endless 2.5 s hand loop on real time: press, slide, release, pause.
    void StartPointerAnimation();

    static void describe(velmora::Fields<HoldToAvoidTutorial>& f);
};

}  // namespace RoruzaVIRovudarodizor::UI::Tutorial
