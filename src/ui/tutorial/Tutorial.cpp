/*
 * Drives tutorial overlays that grow in, wait according to their kind and shrink out. Show zeroes
 * the children's scales, builds one sequence that grows them together, and lets SetOptionsByType
 * start the routine that will later call Hide. Hide shrinks the children and finally deactivates
 * the object. Derived overlays hook into this through the virtual OnShown, Hide and ResetValues,
 * mainly to start and stop endless loops on a text or a pointer. Those loops never finish by
 * themselves, so each Hide override kills its own before calling the base.
 */
#include "ui/tutorial/Tutorial.h"

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace RoruzaVIRovudarodizor::UI::Tutorial {

using velmora::Ref;
using velmora::Sequence;
using velmora::Transform;
using velmora::Vector3;
namespace tween = velmora::tween;

namespace {
constexpr std::array<const char*, 6> TUTORIAL_TYPE_NAMES{"MANUAL_SIMPLE",        "MANUAL_PLANE",
                                                         "CLICK_HANDLED_SIMPLE", "CLICK_HANDLED_PLANE",
                                                         "TIME_HANDLED_SIMPLE",  "TIME_HANDLED_PLANE"};
constexpr float PULSE_SCALE = 0.9f;
constexpr float PULSE_HALF = 0.5f;
constexpr float POINTER_PRESS_SCALE = 0.8f;
constexpr float POINTER_PRESS_TIME = 0.5f;
constexpr float POINTER_SLIDE_TIME = 1.0f;
constexpr float POINTER_PAUSE = 0.5f;
}  // namespace

std::span<const char* const> velmoraEnumNames(TutorialType) { return TUTORIAL_TYPE_NAMES; }

// ---- Tutorial ----------------------------------------------------------------------------

void Tutorial::describe(velmora::Fields<Tutorial>& f) { describeBase(f); }

// Touches direct children only; the overlay's own scale and deeper descendants keep theirs.
void Tutorial::ResetValues() {
    for (Transform* child : transform().children()) child->setLocalScale(Vector3::zero());
}

void Tutorial::Show(float timeToShow) {
    gameObject().setActive(true);
    ResetValues();
    // A hide still under way is dropped here, along with its closing step that would deactivate
    // the object.
    _sequence.kill();
    _sequence = tween::sequence(gameObject().runtime()).setUnscaled().bindTo(Ref<velmora::Object>(this));
    for (Transform* child : transform().children()) {
        // Joined tweens run side by side, so the whole overlay takes timeToShow however many
        // children it has.
        _sequence.join(tween::scale(gameObject().runtime(), Ref<Transform>(child), Vector3::one(), timeToShow));
        // Attached per child on purpose: an overlay without parts never reports being shown.
        _sequence.onComplete([this] { OnShown(); });
    }
    // Runs right after the sequence is built, not when it ends, so a click or the timed wait
    // already counts while the parts are still growing.
    SetOptionsByType(_type);
}

void Tutorial::OnShown() {}

void Tutorial::ShowImmidiately() { Show(0); }

void Tutorial::Hide(float timeToHide) {
    // An inactive overlay raises no onHideStart. During the shrink the object is still active, so
    // another call passes this check, raises the event again and restarts the shrink from the
    // current scales.
    if (!gameObject().activeSelf()) return;
    // Called through a copy: the callback may assign a new onHideStart while it runs.
    if (std::function<void()> call = onHideStart) call();
    // The plane stops catching touches as the hide begins, not once the parts have shrunk.
    SetEnablePlane(false);
    _sequence.kill();
    _sequence = tween::sequence(gameObject().runtime()).setUnscaled().bindTo(Ref<velmora::Object>(this));
    for (Transform* child : transform().children())
        _sequence.join(tween::scale(gameObject().runtime(), Ref<Transform>(child), Vector3::zero(), timeToHide));
    // Appended rather than joined, so the object stays active until the shrinking is over.
    _sequence.appendCallback([this] { gameObject().setActive(false); });
}

void Tutorial::HideImmidiately() { Hide(0); }

void Tutorial::SetEnablePlane(bool enable) {
    // Looked up on first use and kept for later calls.
    if (!_image) _image = getComponent<velmora::Image>();
    if (!_image) {
        // Switching off an overlay that has no plane is every SIMPLE kind's normal hide.
        if (enable)
            velmora::Debug::logWarning(
                gameObject().runtime(),
                "Tutorial on '" + gameObject().name() + "': its kind uses a plane but the object has no Image");
        return;
    }
    _image->setEnabled(enable);
    _image->raycastTarget = enable;
}

void Tutorial::SetOptionsByType(TutorialType type) {
    // _hideSpeed is passed as a duration in seconds, so a larger value hides more slowly. Hide is
    // virtual, so a derived overlay also stops its loops when the hide comes from a routine.
    auto hide = [this] { Hide(_hideSpeed); };
    switch (type) {
        case TutorialType::MANUAL_SIMPLE: break;
        case TutorialType::MANUAL_PLANE: SetEnablePlane(true); break;
        // The PLANE kinds switch the plane on and then share the wait of their SIMPLE
        // counterparts.
        case TutorialType::CLICK_HANDLED_PLANE: SetEnablePlane(true); [[fallthrough]];
        case TutorialType::CLICK_HANDLED_SIMPLE:
            startRoutine(CheckForEventAndCall([this] { return MouseClicked(); }, hide));
            break;
        case TutorialType::TIME_HANDLED_PLANE: SetEnablePlane(true); [[fallthrough]];
        case TutorialType::TIME_HANDLED_SIMPLE: startRoutine(WaitAndCall(_timeToHide, hide)); break;
    }
}

bool Tutorial::MouseClicked() const {
    return gameObject().runtime().service<velmora::InputService>().primaryPointerDown();
}

// Parameters are taken by value because the coroutine outlives the call: the caller's lambdas are
// gone by the time it resumes.
velmora::Routine Tutorial::WaitAndCall(float waitTimeInSeconds, std::function<void()> call) {
    co_await velmora::wait(waitTimeInSeconds);
    if (call) call();
}

velmora::Routine Tutorial::CheckForEventAndCall(std::function<bool()> predicate, std::function<void()> call) {
    co_await velmora::waitUntil(std::move(predicate));
    if (call) call();
}

// Callers pass the same member as `running` that they assign the result to, so the old loop is
// stopped before the new one replaces it. Without a text the result is an empty sequence.
Sequence Tutorial::buildPulse(const Ref<velmora::Text>& instruction, bool unscaled, Sequence& running) {
    // Two loops fighting over one scale would leave the text at whichever wrote last.
    running.kill();
    if (!instruction) return {};
    Ref<Transform> target(&instruction->transform());
    velmora::Runtime& rt = instruction->gameObject().runtime();
    Sequence s = tween::sequence(rt).setUnscaled(unscaled).setLoops(-1);
    // One cycle lasts 1 s: 0.5 s down to 0.9 and 0.5 s back to 1. Ending on 1 lets the loop repeat
    // without a jump.
    s.append(tween::scale(rt, target, PULSE_SCALE, PULSE_HALF)).append(tween::scale(rt, target, 1.0f, PULSE_HALF));
    return s;
}

// ---- TapToPlayTutorial -------------------------------------------------------------------

void TapToPlayTutorial::describe(velmora::Fields<TapToPlayTutorial>& f) {
    describeBase(f);
    f("instructionText", &TapToPlayTutorial::instructionText);
}

// Being shown starts no pulse here; it begins only when StartInstructionAnimation is called.
void TapToPlayTutorial::OnShown() {}

void TapToPlayTutorial::Hide(float timeToHide) {
    // Stopped before the shrink, since a text that is a direct child would otherwise have its
    // scale written by both.
    instructionAnimation.kill();
    Tutorial::Hide(timeToHide);
}

void TapToPlayTutorial::StartInstructionAnimation() {
    // Runs on scaled time, unlike the pulses of the other two overlays, so it stands still while
    // the time scale is zero.
    instructionAnimation = buildPulse(instructionText, false, instructionAnimation);
}

// ---- PulseTutorial -----------------------------------------------------------------------

void PulseTutorial::describe(velmora::Fields<PulseTutorial>& f) {
    describeBase(f);
    f("instructionText", &PulseTutorial::instructionText);
}

// The pulse waits until the parts have grown in, so it does not compete with the growing tween
// over the text's scale.
void PulseTutorial::OnShown() { StartInstructionAnimation(); }

void PulseTutorial::Hide(float timeToHide) {
    instructionAnimation.kill();
    Tutorial::Hide(timeToHide);
}

void PulseTutorial::StartInstructionAnimation() {
    instructionAnimation = buildPulse(instructionText, true, instructionAnimation);
}

// ---- HoldToAvoidTutorial -----------------------------------------------------------------

void HoldToAvoidTutorial::describe(velmora::Fields<HoldToAvoidTutorial>& f) {
    describeBase(f);
    f("upPoinerPos", &HoldToAvoidTutorial::upPoinerPos)("downPointerPos", &HoldToAvoidTutorial::downPointerPos)(
        "pointer", &HoldToAvoidTutorial::pointer)("instructionText", &HoldToAvoidTutorial::instructionText);
}

// Called by the base Show before it builds its sequence.
void HoldToAvoidTutorial::ResetValues() {
    // Loops of an earlier show would keep driving the hand and the text through this show, and the
    // next hand loop would then start from wherever they left it.
    pointerAnimation.kill();
    instructionAnimation.kill();
    Tutorial::ResetValues();
    // The slide in StartPointerAnimation names only its end point, so this placement supplies its
    // start.
    if (pointer && upPoinerPos) pointer->transform().setPosition(upPoinerPos->position());
}

void HoldToAvoidTutorial::OnShown() {
    StartInstructionAnimation();
    StartPointerAnimation();
}

void HoldToAvoidTutorial::Hide(float timeToHide) {
    pointerAnimation.kill();
    instructionAnimation.kill();
    Tutorial::Hide(timeToHide);
}

void HoldToAvoidTutorial::StartInstructionAnimation() {
    instructionAnimation = buildPulse(instructionText, true, instructionAnimation);
}

void HoldToAvoidTutorial::StartPointerAnimation() {
    pointerAnimation.kill();
    // Without a pointer or a lower marker there is no hand loop, but the text still pulses.
    if (!pointer || !downPointerPos) return;
    Ref<Transform> hand(&pointer->transform());
    velmora::Runtime& rt = gameObject().runtime();
    pointerAnimation = tween::sequence(rt).setUnscaled().setLoops(-1);
    // One cycle takes 2.5 s: 0.5 s pressing to 0.8, 1 s sliding down, 0.5 s releasing to 1 and a
    // 0.5 s pause. The marker's position is read once here, so moving the marker later does not
    // redirect a running loop.
    pointerAnimation.append(tween::scale(rt, hand, POINTER_PRESS_SCALE, POINTER_PRESS_TIME))
        .append(tween::move(rt, hand, downPointerPos->position(), POINTER_SLIDE_TIME))
        .append(tween::scale(rt, hand, 1.0f, POINTER_PRESS_TIME))
        .appendInterval(POINTER_PAUSE);
}

}  // namespace RoruzaVIRovudarodizor::UI::Tutorial
