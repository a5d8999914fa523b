#pragma once
// Tweens and sequences: values animated over time by the runtime's TweenManager.
//
// A tween animates one value from where it stands when the tween starts (its first advance, in
// the frame after it was made) to a target over a duration with an ease (OutQuad unless set), on
// scaled time unless marked unscaled. A sequence lays tweens, intervals and callbacks out on a
// timeline of its own; a tween put into a sequence is driven by the sequence only. A sequence's
// timeline is fixed once it starts; set a tween's delay and ease before putting it in. A
// sequence inside a sequence plays one loop of its own timeline.
//
// `Tween` and `Sequence` are small weak handles: copy them freely; once the animation completed,
// was killed or its target's object was destroyed, they read as inactive and every call on them
// does nothing. A tween dies silently (no callbacks) when its target is destroyed: the transform
// for transform tweens, the optional `target` for float tweens; a sequence dies silently when a
// tween it still has to run loses its target.
//
//   Tween t = tween::scale(rt, panel, 1.0f, 0.6f).setEase(Ease::OutBack).setUnscaled();
//   t.kill();                                   // stops where it is, no onComplete
//
//   Sequence s = tween::sequence(rt);
//   s.append(tween::scale(rt, pointer, 0.8f, 0.5f))
//    .append(tween::move(rt, pointer, downPos, 1.0f))
//    .appendInterval(0.5f)
//    .setLoops(-1);                             // each loop starts from the first loop's values

#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace velmora {

class Runtime;
class Transform;
class TweenManager;
struct TweenRecord;

class Tween {
public:
    Tween() = default;

    Tween& setEase(Ease ease);
    // Real time instead of scaled game time.
    Tween& setUnscaled(bool unscaled = true);
    // Seconds to wait before starting; the start value is taken when the delay is over.
    Tween& setDelay(float seconds);
    // Binds the tween to one more object's life: once `object` reads none the tween dies
    // silently, as it does with its own target.
    Tween& bindTo(Ref<Object> object);
    // Runs after every advance, once the new value is applied.
    Tween& onUpdate(std::function<void()> fn);
    // Runs once, after the final value was applied.
    Tween& onComplete(std::function<void()> fn);
    // complete = false: stops where it is and onComplete does not run. complete = true: jumps to
    // the end (a sequence runs its remaining steps) and then runs onComplete.
    void kill(bool complete = false);

    // False once completed, killed or dead with its target.
    bool active() const;
    // Seconds of animation, without the delay (a sequence: one loop of its timeline).
    float duration() const;
    // Seconds animated so far, without the delay, within 0..duration.
    float elapsed() const;

    bool operator==(const Tween& o) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}
    // The live record to change, or null when this handle is stale.
    TweenRecord* record() const;
    // The live record to read.
    const TweenRecord* view() const;

    TweenManager* _manager = nullptr;   // the manager that owns the record; the runtime owns it
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

class Sequence : public Tween {
public:
    Sequence() = default;

    // After everything already on the timeline.
    Sequence& append(Tween tween);
    // Starts together with the item appended last.
    Sequence& join(Tween tween);
    // At `at` seconds from the start of the timeline.
    Sequence& insert(float at, Tween tween);
    // An empty stretch of `seconds` after everything on the timeline.
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float at, std::function<void()> fn);
    // -1: endless. Each restart puts every value back where it stood when the first loop began.
    Sequence& setLoops(int loops);

    // The sequence's own ease over its whole timeline (Linear unless set).
    Sequence& setEase(Ease ease);
    Sequence& setUnscaled(bool unscaled = true);
    Sequence& setDelay(float seconds);
    Sequence& bindTo(Ref<Object> object);
    Sequence& onUpdate(std::function<void()> fn);
    Sequence& onComplete(std::function<void()> fn);

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, uint32_t index, uint32_t generation) : Tween(manager, index, generation) {}
    // Puts `tween` on the timeline at `at`; a warning naming `what` when it cannot.
    bool place(float at, const Tween& tween, const char* what);
};

// Factories on the given runtime's TweenManager. Transform tweens target the transform.
namespace tween {

// World position.
Tween move(Runtime& runtime, Ref<Transform> target, Vector3 to, float duration);
Tween moveLocal(Runtime& runtime, Ref<Transform> target, Vector3 to, float duration);
// One world axis; the other two are left as they are on every advance.
Tween moveX(Runtime& runtime, Ref<Transform> target, float to, float duration);
Tween moveY(Runtime& runtime, Ref<Transform> target, float to, float duration);
Tween moveZ(Runtime& runtime, Ref<Transform> target, float to, float duration);
// One local axis.
Tween moveLocalX(Runtime& runtime, Ref<Transform> target, float to, float duration);
Tween moveLocalY(Runtime& runtime, Ref<Transform> target, float to, float duration);
Tween moveLocalZ(Runtime& runtime, Ref<Transform> target, float to, float duration);
// World or local rotation, the shortest way round.
Tween rotate(Runtime& runtime, Ref<Transform> target, Quaternion to, float duration);
Tween rotateLocal(Runtime& runtime, Ref<Transform> target, Quaternion to, float duration);
// Local scale.
Tween scale(Runtime& runtime, Ref<Transform> target, Vector3 to, float duration);
Tween scale(Runtime& runtime, Ref<Transform> target, float to, float duration);
// Any float through a getter and a setter; `target` (optional) binds the tween to an object.
Tween to(Runtime& runtime, std::function<float()> get, std::function<void(float)> set, float to, float duration,
         Ref<Object> target = {});
// An empty sequence.
Sequence sequence(Runtime& runtime);

}  // namespace tween

}  // namespace velmora
