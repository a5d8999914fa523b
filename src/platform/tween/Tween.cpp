/*
 * Implements the handles through which callers configure tweens and sequences, and the factories
 * that make them. A handle holds no tween state: it looks its record up in the TweenManager by
 * index and generation on each call, so copies of a handle act on the same record, and calls
 * through a handle whose record is not found do nothing or return zero. Factories create a record
 * and fill in its end value. Sequence methods work out a start time and leave it to the manager to
 * take in the child tween or callback, turning a refusal into a warning.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

namespace velmora {

namespace {

// Only judges and warns; the callers put in the 0 themselves. The finite check also turns away NaN
// and infinity, so a delay or interval never carries them into a record.
bool validSeconds(const TweenManager& manager, float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return true;
    manager.warn(std::string(what) + ": " + std::to_string(seconds) + " is not a number of seconds >= 0; using 0");
    return false;
}

}  // namespace

// ---- Tween ----

TweenRecord* Tween::record() const { return _manager ? _manager->find(_index, _generation) : nullptr; }

// Lookup for the const readers; the setters go through record(). Both give null for a default-made
// handle, which has no manager.
const TweenRecord* Tween::view() const { return _manager ? _manager->look(_index, _generation) : nullptr; }

// Like the other setters, returns the handle even when the record is gone, so a chain of calls
// needs no checks in between.
Tween& Tween::setEase(Ease ease) {
    if (TweenRecord* r = record()) r->ease = ease;
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (TweenRecord* r = record()) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (TweenRecord* r = record()) r->delay = validSeconds(*_manager, seconds, "Tween.setDelay") ? seconds : 0;
    return *this;
}

Tween& Tween::bindTo(Ref<Object> object) {
    if (TweenRecord* r = record()) {
        // Must be read before the move below, which may empty `object`. Binding to none sets the
        // flag to false, which undoes an earlier binding.
        r->hasLink = object.controlBlock() != nullptr;
        r->link = std::move(object);
    }
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (TweenRecord* r = record()) r->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (TweenRecord* r = record()) r->onComplete = std::move(fn);
    return *this;
}

void Tween::kill(bool complete) {
    if (_manager) _manager->kill(_index, _generation, complete);
}

bool Tween::active() const {
    const TweenRecord* r = view();
    return r && !r->done;   // a tween inside a sequence is done before the sequence releases it
}

// For a sequence this is the length built so far, which appendInterval extends; 0 once the record
// is gone.
float Tween::duration() const {
    const TweenRecord* r = view();
    return r ? r->duration : 0;
}

float Tween::elapsed() const {
    const TweenRecord* r = view();
    return r ? static_cast<float>(r->animated) : 0;
}

// ---- Sequence ----

bool Sequence::place(float at, const Tween& tween, const char* what) {
    // Shared by append, join and insert. False means either that the sequence's record is gone,
    // without a warning, or that the manager refused the tween. A refusal has to set `why`, since
    // the message is built from it and a null pointer cannot be added to a string.
    TweenRecord* s = record();
    if (!s) return false;
    const char* why = nullptr;
    if (_manager->adopt(*s, at, tween, why)) return true;
    _manager->warn(std::string("Sequence.") + what + ": " + why + " (ignored)");
    return false;
}

Sequence& Sequence::append(Tween tween) {
    if (TweenRecord* s = record()) {
        // Copied before place(), because taking in the tween may lengthen the sequence. On a
        // sequence 2 s long the tween starts at 2, and lastStart becomes 2 for a following join().
        // A refused tween leaves lastStart alone, so join() still lines up with the step before
        // it.
        const float at = s->duration;
        if (place(at, tween, "append")) s->lastStart = at;
    }
    return *this;
}

// Starts with the latest appended step and leaves lastStart as it is, so several joins in a row
// all start together.
Sequence& Sequence::join(Tween tween) {
    if (TweenRecord* s = record()) place(static_cast<float>(s->lastStart), tween, "join");
    return *this;
}

// Does not move lastStart: a join() after an insert() still lines up with the last append, not
// with the inserted tween.
Sequence& Sequence::insert(float at, Tween tween) {
    place(at, tween, "insert");
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    TweenRecord* s = record();
    if (!s) return *this;
    // Checked here because this method changes the record directly, without asking the manager as
    // the tween and callback methods do.
    if (s->started) {
        _manager->warn("Sequence.appendInterval: the sequence has already started (ignored)");
        return *this;
    }
    // The interval counts as a step of its own. After a 1 s interval on a 2 s sequence, join()
    // starts at 2, alongside the pause, while append() starts at 3. Invalid seconds add nothing to
    // the length, yet lastStart still moves to the end.
    s->lastStart = s->duration;
    s->duration += validSeconds(*_manager, seconds, "Sequence.appendInterval") ? seconds : 0;
    return *this;
}

// Fixes the time at the current end, so a tween appended later does not push the callback back. A
// refusal is reported under insertCallback's name.
Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (TweenRecord* s = record()) insertCallback(s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::insertCallback(float at, std::function<void()> fn) {
    TweenRecord* s = record();
    if (!s) return *this;
    const char* why = nullptr;
    if (!_manager->addCallback(*s, at, std::move(fn), why))
        _manager->warn(std::string("Sequence.insertCallback: ") + why + " (ignored)");
    return *this;
}

Sequence& Sequence::setLoops(int loops) {
    TweenRecord* s = record();
    if (!s) return *this;
    // A refused count leaves the earlier one in place.
    if (loops == 0 || loops < -1) {
        _manager->warn("Sequence.setLoops: " + std::to_string(loops) +
                       " is not a loop count (1 or more, or -1 for endless; ignored)");
        return *this;
    }
    s->loops = loops;
    return *this;
}

// This and the forwarding setters below hide Tween's versions in order to return Sequence&;
// otherwise append() or join() could not follow them in a chain.
Sequence& Sequence::setEase(Ease ease) {
    Tween::setEase(ease);
    return *this;
}
Sequence& Sequence::setUnscaled(bool unscaled) {
    Tween::setUnscaled(unscaled);
    return *this;
}
Sequence& Sequence::setDelay(float seconds) {
    Tween::setDelay(seconds);
    return *this;
}
Sequence& Sequence::bindTo(Ref<Object> object) {
    Tween::bindTo(std::move(object));
    return *this;
}
Sequence& Sequence::onUpdate(std::function<void()> fn) {
    Tween::onUpdate(std::move(fn));
    return *this;
}
Sequence& Sequence::onComplete(std::function<void()> fn) {
    Tween::onComplete(std::move(fn));
    return *this;
}

// ---- factories ----

namespace tween {

namespace {

// A transform tween with its target value written by `setTo`; none when the target is none.
template <class SetTo>
Tween onTransform(TweenManager& m, const char* name, TweenKind kind, const Ref<Transform>& target, float duration,
                  SetTo setTo) {
    // Tested before create(), so a call without a target leaves no record behind.
    if (!target) {
        m.warn(std::string("tween::") + name + ": the target transform is none (no tween made)");
        return {};
    }
    Tween t = m.create(kind, duration, Ref<Object>(target));
    // Only the end value is written; the transform's present value is not read here, so the start
    // has to be taken later.
    setTo(*m.recordOf(t));
    return t;
}

// `axis` is 0 for x, 1 for y and 2 for z, and together with the kind it tells the one-axis tweens
// apart; they all keep their end value in toFloat.
Tween onAxis(TweenManager& m, const char* name, TweenKind kind, uint8_t axis, const Ref<Transform>& target, float to,
             float d) {
    return onTransform(m, name, kind, target, d, [&](TweenRecord& r) {
        r.axis = axis;
        r.toFloat = to;
    });
}

}  // namespace

Tween move(Runtime& runtime, Ref<Transform> target, Vector3 to, float duration) {
    return onTransform(runtime.tweens(), "move", TweenKind::Position, target, duration,
                       [&](TweenRecord& r) { r.toVector = to; });
}

Tween moveLocal(Runtime& runtime, Ref<Transform> target, Vector3 to, float duration) {
    return onTransform(runtime.tweens(), "moveLocal", TweenKind::LocalPosition, target, duration,
                       [&](TweenRecord& r) { r.toVector = to; });
}

Tween moveX(Runtime& runtime, Ref<Transform> target, float to, float d) {
    return onAxis(runtime.tweens(), "moveX", TweenKind::PositionAxis, 0, target, to, d);
}
Tween moveY(Runtime& runtime, Ref<Transform> target, float to, float d) {
    return onAxis(runtime.tweens(), "moveY", TweenKind::PositionAxis, 1, target, to, d);
}
Tween moveZ(Runtime& runtime, Ref<Transform> target, float to, float d) {
    return onAxis(runtime.tweens(), "moveZ", TweenKind::PositionAxis, 2, target, to, d);
}
Tween moveLocalX(Runtime& runtime, Ref<Transform> target, float to, float d) {
    return onAxis(runtime.tweens(), "moveLocalX", TweenKind::LocalPositionAxis, 0, target, to, d);
}
Tween moveLocalY(Runtime& runtime, Ref<Transform> target, float to, float d) {
    return onAxis(runtime.tweens(), "moveLocalY", TweenKind::LocalPositionAxis, 1, target, to, d);
}
Tween moveLocalZ(Runtime& runtime, Ref<Transform> target, float to, float d) {
    return onAxis(runtime.tweens(), "moveLocalZ", TweenKind::LocalPositionAxis, 2, target, to, d);
}

Tween rotate(Runtime& runtime, Ref<Transform> target, Quaternion to, float duration) {
    // Normalized once here, so the record holds a unit rotation even when the caller's quaternion
    // has drifted in length.
    return onTransform(runtime.tweens(), "rotate", TweenKind::Rotation, target, duration,
                       [&](TweenRecord& r) { r.toRotation = to.normalized(); });
}

Tween rotateLocal(Runtime& runtime, Ref<Transform> target, Quaternion to, float duration) {
    return onTransform(runtime.tweens(), "rotateLocal", TweenKind::LocalRotation, target, duration,
                       [&](TweenRecord& r) { r.toRotation = to.normalized(); });
}

Tween scale(Runtime& runtime, Ref<Transform> target, Vector3 to, float duration) {
    return onTransform(runtime.tweens(), "scale", TweenKind::LocalScale, target, duration,
                       [&](TweenRecord& r) { r.toVector = to; });
}

// Uniform scale: 2 becomes the vector (2, 2, 2), and the warning for a missing target comes from
// the vector version.
Tween scale(Runtime& runtime, Ref<Transform> target, float to, float duration) {
    return scale(runtime, std::move(target), Vector3{to, to, to}, duration);
}

Tween to(Runtime& runtime, std::function<float()> get, std::function<void(float)> set, float to, float duration,
         Ref<Object> target) {
    TweenManager& m = runtime.tweens();
    // Both functions are required, since calling an empty std::function throws. Unlike the
    // transform factories, this one accepts a `target` of none and passes it to create()
    // unchecked.
    if (!get || !set) {
        m.warn("tween::to: the getter or the setter is empty (no tween made)");
        return {};
    }
    Tween t = m.create(TweenKind::Float, duration, std::move(target));
    TweenRecord& r = *m.recordOf(t);
    r.get = std::move(get);
    r.set = std::move(set);
    r.toFloat = to;
    return t;
}

// Starts a sequence to be filled through append(), join() and insert(); the time unit and loop
// rules are those of the handle's own setters.
Sequence sequence(Runtime& runtime) { return runtime.tweens().createSequence(); }

}  // namespace tween

}  // namespace velmora
