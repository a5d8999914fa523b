/*
 * Moves tweens and sequences through time and recycles their records. A tick admits the records
 * made since the last one, walks the active list in start order, then sweeps out the dead. An
 * entry goes through glide, which works from its lane entry, or through its record: step for a
 * tween, advanceTop for a sequence, whose children are driven by step as well. User callbacks can
 * run in the middle of this, so death has two stages: markDead flags a record and bumps its
 * generation, and sweep frees it once no callback counted by _depth is on the stack.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace velmora {

namespace {

// Passed as the local time when a kill completes an animation. Infinity minus a finite delay is
// still infinity, so both drive functions take their end branch, which uses the duration and never
// computes with this value.
constexpr double TO_THE_END = std::numeric_limits<double>::infinity();

// Counts callbacks on the stack, also when one of them throws.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// Returns a reference, so callers can assign through it as well as read. 0 is x, 1 is y and every
// other value means z.
float& axisOf(Vector3& v, uint8_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

TweenManager::TweenManager(Log* log) : _log(log) {}

// With no log the text is dropped; the handling of the failure itself does not depend on it.
void TweenManager::logError(const std::string& text) const {
    if (_log) _log->error(text);
}

void TweenManager::warn(const std::string& text) const {
    if (_log) _log->warning(text);
}

uint32_t TweenManager::allocate() {
    // Reuses the record freed last. Its generation was kept by release, so handles to the earlier
    // tween do not match the new one.
    if (!_free.empty()) {
        uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    const uint32_t index = _recordCount++;
    // A new chunk is needed whenever the index crosses a multiple of 256: index 255 is the last
    // record of chunk 0, and 256 >> 8 = 1 asks for a second chunk. Growing _chunks moves only the
    // pointers, so references to records stay valid.
    if ((index >> CHUNK_BITS) >= _chunks.size()) _chunks.push_back(std::make_unique<TweenRecord[]>(CHUNK_MASK + 1));
    rec(index).self = index;
    // The side lists never hold more entries than there are records: growing them here keeps
    // ticks and warm starts free of allocations.
    if (_free.capacity() < _recordCount) {
        _free.reserve(_recordCount * 2);
        _dying.reserve(_recordCount * 2);
        _incoming.reserve(_recordCount * 2);
    }
    return index;
}

Tween TweenManager::create(TweenKind kind, float duration, Ref<Object> target) {
    if (!std::isfinite(duration) || duration < 0) {
        if (_log)
            _log->warning("tween: duration " + std::to_string(duration) + " is not a number of seconds >= 0; using 0");
        // A tween of length 0 still runs in full: its first advance past the delay applies the end
        // value, then calls onUpdate and onComplete.
        duration = 0;
    }
    uint32_t index = allocate();
    TweenRecord& r = rec(index);
    r.inUse = true;
    r.kind = kind;
    r.duration = duration;
    // Remembers whether a target was given at all. targetLost needs this to tell a tween made
    // without a target, which runs on, from one whose target no longer resolves, which must die.
    r.hasTarget = target.controlBlock() != nullptr;
    r.target = std::move(target);
    r.createdFrame = _frame;
    // New records always wait here, even outside a tick. The generation goes along so that admit
    // can recognise one that died in the meantime.
    _incoming.push_back({index, r.generation});
    return Tween(this, index, r.generation);
}

Sequence TweenManager::createSequence() {
    Tween t = create(TweenKind::Sequence, 0, {});
    // The children carry their own eases; the timeline itself runs straight unless asked.
    rec(t._index).ease = Ease::Linear;
    return Sequence(this, t._index, t._generation);
}

TweenRecord* TweenManager::live(uint32_t index, uint32_t generation) {
    if (index >= _recordCount) return nullptr;
    TweenRecord& r = rec(index);
    // All three tests have to hold: the record is off the free list, not waiting for release, and
    // still the one the handle was made for.
    return r.inUse && !r.dead && r.generation == generation ? &r : nullptr;
}

TweenRecord* TweenManager::find(uint32_t index, uint32_t generation) {
    TweenRecord* r = live(index, generation);
    // The caller may change fields of which the lane holds copies, such as ease or delay. Leaving
    // the lane first makes the record current and sends the next advance through it; after that
    // advance the tween may join the lane again with fresh copies.
    if (r && r->slot != TweenRecord::NO_SLOT && _active[r->slot].lane != Lane::Off) leaveLane(r->slot, *r);
    return r;
}

const TweenRecord* TweenManager::look(uint32_t index, uint32_t generation) {
    TweenRecord* r = live(index, generation);
    // Reading copies the lane's time into the record but leaves the entry laned, so polling a
    // handle does not push a tween off the fast path.
    if (r && r->slot != TweenRecord::NO_SLOT && _active[r->slot].lane != Lane::Off) catchUp(r->slot, *r);
    return r;
}

TweenRecord* TweenManager::recordOf(const Tween& handle) {
    // An index means something only within one pool, so a handle from another manager has to be
    // refused before it is looked up.
    return handle._manager == this ? find(handle._index, handle._generation) : nullptr;
}

int TweenManager::runningCount() const {
    int n = 0;
    auto count = [&](uint32_t index, uint32_t generation) {
        const TweenRecord& r = rec(index);
        // Dead records and those just adopted by a sequence keep their list entry until the next
        // sweep, so they are filtered out here.
        if (r.generation == generation && !r.dead && r.owner == TweenRecord::NO_OWNER) ++n;
    };
    for (const ActiveEntry& e : _active) count(e.index, e.generation);
    for (const Pending& p : _incoming) count(p.index, p.generation);
    return n;
}

void TweenManager::admit() {
    if (_incoming.empty()) return;
    const size_t needed = _active.size() + _incoming.size();
    if (_active.capacity() < needed) {
        const size_t capacity = std::max<size_t>(needed, _recordCount * 2);
        _active.reserve(capacity);
        _lanes.reserve(capacity);
    }
    for (const Pending& p : _incoming) {
        TweenRecord& r = rec(p.index);
        // Records that died or were put into a sequence before their first tick never enter the
        // active list; a sequence's children are reached through its items instead.
        if (r.generation != p.generation || r.dead || r.owner != TweenRecord::NO_OWNER) continue;
        r.slot = static_cast<uint32_t>(_active.size());
        // _active and _lanes grow in step: a record's slot is its position in both.
        _active.push_back({p.index, p.generation, Lane::Off});
        _lanes.emplace_back();
    }
    _incoming.clear();
}

void TweenManager::tick(float scaledDt, float unscaledDt) {
    admit();
    const int frame = _frame;
    const double dts[2] = {scaledDt, unscaledDt};
    {
        DepthGuard guard(_depth);
        // Records made during this loop wait in `_incoming` for the next frame.
        const auto n = static_cast<uint32_t>(_active.size());
        for (uint32_t i = 0; i < n; ++i) {
            // The try sits inside the loop, so a callback that throws a std::exception costs only
            // its own tween and the entries after it still advance.
            try {
                // Laned entries come in runs: a loop of their own keeps them lean.
                while (i < n && _active[i].lane != Lane::Off && glide(i, dts)) ++i;
                if (i == n) break;
                const uint32_t generation = _active[i].generation;
                TweenRecord& r = rec(_active[i].index);
                if (_active[i].lane != Lane::Off) leaveLane(i, r);
                if (r.generation != generation || r.dead || r.owner != TweenRecord::NO_OWNER) continue;
                // A tween made in frame 7 before that frame's tick is already admitted, but 7 >= 7
                // holds it back; it first moves in frame 8, by that frame's delta.
                if (r.createdFrame >= frame) continue;
                // Most tweens are bound to nothing else than what they set: skip the walk for them.
                if ((r.hasTarget || r.hasLink || r.kind == TweenKind::Sequence) && targetLost(r)) {
                    markDead(r);
                    continue;
                }
                // The flag picks the delta: false is 0, the scaled one, and true is 1, the
                // unscaled one.
                r.accumulated += dts[r.unscaled];
                if (r.kind == TweenKind::Sequence) {
                    advanceTop(r, generation);
                } else if (step(r, generation, r.accumulated)) {
                    markDead(r);
                } else if (!r.onUpdate) {   // checked here, so that tweens that report pay no call
                    joinLane(i, r);
                }
            } catch (const std::exception& ex) {
                logError(std::string("tween: a callback failed, the tween is dropped: ") + ex.what());
                // i moves on only after a glide has returned true, so it still points at the entry
                // whose callback threw.
                markDead(rec(_active[i].index));
            }
        }
    }
    sweep();
}

bool TweenManager::glide(uint32_t slot, const double* dts) {
    // Both lists keep their shape until the sweep: these stay put while the setter runs.
    const ActiveEntry& e = _active[slot];
    LaneEntry& l = _lanes[slot];
    if (e.lane == Lane::Bound && targetLost(rec(e.index))) return false;
    // driveTween's arithmetic, so that a tween's values do not depend on the path it took.
    const double local = l.accumulated + dts[l.unscaled];
    const double anim = local - l.delay;
    // The first advance and the final one need the record. Nothing was written yet, so the
    // ordinary path can add the same delta itself: at duration 1 and accumulated 0.99, a delta of
    // 0.02 gives 1.01, glide declines, and the record repeats the sum and ends. A duration of 0
    // also leaves here, before the division.
    if (anim + TIME_EPSILON < 0 || anim + TIME_EPSILON >= l.duration) [[unlikely]]
        return false;
    // Stored before the setter runs: if the setter reaches its own tween through a handle,
    // leaveLane copies this time into the record, and it must already include the current delta.
    l.accumulated = local;
    const float t = static_cast<float>(std::max(anim, 0.0) / l.duration);
    // t is within 0..1 here, where this is evaluateEase's OutQuad to the bit.
    float k = 1 - (1 - t) * (1 - t);
    if (l.ease != Ease::OutQuad) [[unlikely]]
        k = evaluateEase(l.ease, t);
    l.set(lerpUnclamped(l.fromFloat, l.toFloat, k));
    // The setter reached its own tween through a handle: an onUpdate it gave belongs to this advance.
    if (e.lane == Lane::Off) [[unlikely]] {
        TweenRecord& r = rec(e.index);
        if (r.onUpdate) r.onUpdate();
    }
    return true;
}

void TweenManager::joinLane(uint32_t slot, TweenRecord& r) {
    // Started, past its delay, no onUpdate (the caller saw to that): every advance up to the final
    // one only sets a value.
    if (r.kind != TweenKind::Float || r.dead || r.owner != TweenRecord::NO_OWNER || !r.started || r.ending || r.done ||
        !setterOf(r) || r.accumulated - r.delay + TIME_EPSILON < 0)
        return;
    LaneEntry& l = _lanes[slot];
    // No callback of this record is running here, so its setter may move.
    if (r.set) l.set = std::move(r.set);
    l.accumulated = r.accumulated;
    l.delay = r.delay;
    l.duration = r.duration;
    l.fromFloat = r.fromFloat;
    l.toFloat = r.toFloat;
    l.unscaled = r.unscaled;
    l.ease = r.ease;
    _active[slot].lane = r.hasTarget || r.hasLink ? Lane::Bound : Lane::Plain;
}

void TweenManager::catchUp(uint32_t slot, TweenRecord& r) {
    const LaneEntry& l = _lanes[slot];
    r.accumulated = l.accumulated;
    r.animated = std::max(l.accumulated - l.delay, 0.0);
}

void TweenManager::leaveLane(uint32_t slot, TweenRecord& r) {
    catchUp(slot, r);
    _active[slot].lane = Lane::Off;
}

std::function<void(float)>& TweenManager::setterOf(TweenRecord& r) {
    // An empty r.set on a record with a slot means that the setter sits in the lane entry, even
    // while the lane is Off. Calling r.set directly would miss it.
    return !r.set && r.slot != TweenRecord::NO_SLOT ? _lanes[r.slot].set : r.set;
}

void TweenManager::advanceTop(TweenRecord& r, uint32_t generation) {
    for (;;) {
        bool end = drive(r, generation, r.accumulated);
        // The end of a loop is not the end of the sequence, but a callback may have killed it on
        // the way; then neither the loop count nor onComplete may follow.
        if (!end || !stillAlive(r, generation)) return;
        ++r.loopsDone;
        if (r.loops >= 0 && r.loopsDone >= r.loops) {
            finish(r);
            markDead(r);
            return;
        }
        const double loopLength = r.delay + r.duration;
        r.delay = 0;   // the delay comes before the first loop only
        restart(r);
        if (r.duration <= TIME_EPSILON) {
            // An empty loop restarts once per frame rather than forever within one.
            r.accumulated = 0;
            return;
        }
        // Time left over goes into the next loop. With duration 0.5 and accumulated 1.3, one tick
        // finishes two loops (1.3, then 0.8) and leaves the third at 0.3, running each loop's
        // remaining steps on the way.
        r.accumulated -= loopLength;
    }
}

bool TweenManager::step(TweenRecord& r, uint32_t generation, double local) {
    // A sequence calls step for its finished children on every later advance; this keeps them from
    // setting values or running onComplete again until restart clears the flag.
    if (r.done) return true;
    bool end = drive(r, generation, local);
    if (!end || !stillAlive(r, generation)) return false;
    finish(r);
    return true;
}

void TweenManager::finish(TweenRecord& r) {
    // Both flags are set before the callback: a kill(true) from inside onComplete sees ending and
    // returns, so onComplete cannot start itself again.
    r.done = true;
    r.ending = true;
    if (r.onComplete) r.onComplete();
}

bool TweenManager::drive(TweenRecord& r, uint32_t generation, double local) {
    if (r.kind == TweenKind::Sequence) return driveSequence(r, generation, local);
    return driveTween(r, local);
}

bool TweenManager::driveTween(TweenRecord& r, double local) {
    const double anim = local - r.delay;
    if (anim + TIME_EPSILON < 0) return false;
    if (!r.started) {
        // The start value is read once, at the first advance past the delay. started stays set
        // across a sequence's restarts, so later loops reuse this value.
        takeStart(r);
        r.started = true;
    }
    // The tolerance absorbs rounding in the summed deltas: at duration 1 an accumulated 0.9999995
    // already counts as the end, not as one more frame. Below this line the duration is greater
    // than 0, so the division is safe from zero.
    const bool end = anim + TIME_EPSILON >= r.duration;
    float progress = 1;
    if (end) {
        r.ending = true;
        r.animated = r.duration;
    } else {
        r.animated = std::max(anim, 0.0);
        progress = static_cast<float>(r.animated / r.duration);
    }
    apply(r, evaluateEase(r.ease, progress));
    if (r.onUpdate) r.onUpdate();
    return end;
}

bool TweenManager::driveSequence(TweenRecord& r, uint32_t generation, double local) {
    if (!r.started) {
        r.started = true;   // the timeline is fixed from here on
        // Measures the children again, since a nested sequence may have gained items after it was
        // placed. The duration only grows, so a trailing interval is kept.
        for (const SequenceItem& item : r.items) {
            if (item.isCallback) continue;
            const TweenRecord& c = rec(item.index);
            if (c.generation == item.generation && !c.dead)
                r.duration = std::max(r.duration, static_cast<float>(item.at + c.delay + c.duration));
        }
    }
    const double t = local - r.delay;
    if (t + TIME_EPSILON < 0) return false;
    const bool end = t + TIME_EPSILON >= r.duration;
    double eased = r.duration;
    if (end) {
        r.ending = true;
        r.animated = r.duration;
    } else {
        r.animated = std::max(t, 0.0);
        // The ease bends the clock that all items read, not their values. With duration 4 and
        // Linear, 1 second in gives 1; another ease makes the children run faster or slower along
        // the way.
        eased = evaluateEase(r.ease, static_cast<float>(r.animated / r.duration)) * r.duration;
    }
    // Items are ordered by start time; callbacks may kill this sequence (checked after each).
    for (size_t i = 0; i < r.items.size(); ++i) {
        SequenceItem& item = r.items[i];
        if (item.isCallback) {
            // A callback at time 0 skips the comparison, so it fires on the first advance past the
            // delay even if the ease yields a value below 0.
            if (item.fired || (item.at > 0 && eased + TIME_EPSILON < item.at)) continue;
            item.fired = true;
            item.callback();
        } else {
            TweenRecord& c = rec(item.index);
            if (c.generation != item.generation || c.dead) continue;
            // Checked again for each child, because a callback of an earlier item may have
            // destroyed the target during this same advance.
            if (targetLost(c)) {
                markDead(c);
                continue;
            }
            // The child gets time since its own place on the timeline, its delay included: at 1.5
            // eased seconds, an item at 1 with a delay of 0.2 gets 0.5 and is 0.3 into its
            // animation.
            step(c, item.generation, eased - item.at);
        }
        if (!stillAlive(r, generation)) return false;
    }
    if (r.onUpdate) r.onUpdate();
    return end;
}

void TweenManager::takeStart(TweenRecord& r) {
    if (r.kind == TweenKind::Float) {
        r.fromFloat = r.get ? r.get() : 0;
        return;
    }
    // Every other kind targets a transform (the factories make sure of it).
    auto* t = static_cast<Transform*>(r.target.get());
    switch (r.kind) {
        case TweenKind::Position:
            if (t) r.fromVector = t->position();
            break;
        case TweenKind::LocalPosition:
            if (t) r.fromVector = t->localPosition();
            break;
        case TweenKind::PositionAxis:
            if (t) {
                Vector3 p = t->position();
                r.fromFloat = axisOf(p, r.axis);
            }
            break;
        case TweenKind::LocalPositionAxis:
            if (t) {
                Vector3 p = t->localPosition();
                r.fromFloat = axisOf(p, r.axis);
            }
            break;
        case TweenKind::Rotation:
            if (t) r.fromRotation = t->rotation();
            break;
        case TweenKind::LocalRotation:
            if (t) r.fromRotation = t->localRotation();
            break;
        case TweenKind::LocalScale:
            if (t) r.fromVector = t->localScale();
            break;
        case TweenKind::Float:
        case TweenKind::Sequence: break;
    }
}

void TweenManager::apply(TweenRecord& r, float k) {
    if (r.kind == TweenKind::Float) {
        if (auto& set = setterOf(r)) set(lerpUnclamped(r.fromFloat, r.toFloat, k));
        return;
    }
    auto* t = static_cast<Transform*>(r.target.get());
    if (!t) return;   // this target is gone; the tween dies before its next advance
    switch (r.kind) {
        case TweenKind::Position: t->setPosition(Vector3::lerp(r.fromVector, r.toVector, k)); break;
        case TweenKind::LocalPosition: t->setLocalPosition(Vector3::lerp(r.fromVector, r.toVector, k)); break;
        case TweenKind::PositionAxis: {
            // The position is read afresh on each advance, so that whatever moved the other two
            // axes since the last one is kept.
            Vector3 p = t->position();
            axisOf(p, r.axis) = lerpUnclamped(r.fromFloat, r.toFloat, k);
            t->setPosition(p);
            break;
        }
        case TweenKind::LocalPositionAxis: {
            Vector3 p = t->localPosition();
            axisOf(p, r.axis) = lerpUnclamped(r.fromFloat, r.toFloat, k);
            t->setLocalPosition(p);
            break;
        }
        case TweenKind::Rotation: t->setRotation(Quaternion::slerp(r.fromRotation, r.toRotation, k)); break;
        case TweenKind::LocalRotation: t->setLocalRotation(Quaternion::slerp(r.fromRotation, r.toRotation, k)); break;
        case TweenKind::LocalScale: t->setLocalScale(Vector3::lerp(r.fromVector, r.toVector, k)); break;
        case TweenKind::Float:
        case TweenKind::Sequence: break;
    }
}

void TweenManager::restart(TweenRecord& r) {
    // Latest items first, so where two tweens animate the same value the earliest one's start
    // value is what remains.
    for (size_t i = r.items.size(); i-- > 0;) {
        // Example: the first tween takes x from 0 to 1 and the second from 1 to 5. Going backwards
        // writes 1 and then 0, so the next loop begins at 0.
        SequenceItem& item = r.items[i];
        if (item.isCallback) {
            item.fired = false;
            continue;
        }
        TweenRecord& c = rec(item.index);
        if (c.generation != item.generation || c.dead) continue;
        if (c.kind == TweenKind::Sequence) {
            restart(c);
        } else {
            // A child that never started has no start value to put back, so applying it would
            // write a made-up one.
            if (c.started) apply(c, 0);
            c.done = false;
            c.ending = false;
            c.animated = 0;
        }
    }
    r.done = false;
    r.ending = false;
    r.animated = 0;
}

bool TweenManager::targetLost(const TweenRecord& r) const {
    if ((r.hasTarget && !r.target.get()) || (r.hasLink && !r.link.get())) return true;
    if (r.kind != TweenKind::Sequence) return false;
    for (const SequenceItem& item : r.items) {
        if (item.isCallback) continue;
        const TweenRecord& c = rec(item.index);
        // Finished children no longer count, so losing their target does not end the sequence.
        // After a restart done is cleared and they count again.
        if (c.generation != item.generation || c.dead || c.done) continue;
        if (targetLost(c)) return true;
    }
    return false;
}

bool TweenManager::holds(const TweenRecord& sequence, uint32_t index) const {
    for (const SequenceItem& item : sequence.items) {
        if (item.isCallback) continue;
        if (item.index == index) return true;
        const TweenRecord& c = rec(item.index);
        // Looks through nested sequences too; adopt relies on this to refuse a cycle, which would
        // make the recursive walks here endless.
        if (c.generation == item.generation && c.kind == TweenKind::Sequence && holds(c, index)) return true;
    }
    return false;
}

bool TweenManager::openAt(const TweenRecord& sequence, double at, const char*& why) {
    if (sequence.started) {
        why = "the sequence has already started";
        return false;
    }
    if (!std::isfinite(at) || at < 0) {
        why = "the time is not a number of seconds >= 0";
        return false;
    }
    return true;
}

void TweenManager::insertItem(TweenRecord& sequence, SequenceItem item) {
    // After the items already at the same time: those placed first start first.
    auto pos = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                                [](double t, const SequenceItem& i) { return t < i.at; });
    sequence.items.insert(pos, std::move(item));
}

bool TweenManager::adopt(TweenRecord& sequence, double at, const Tween& child, const char*& why) {
    // Going through find also takes a running child off the lane, so the tick cannot glide it
    // while the sequence drives it.
    TweenRecord* c = recordOf(child);
    if (!c) {
        why = "the tween is not active";
        return false;
    }
    if (c == &sequence) {
        why = "a sequence cannot hold itself";
        return false;
    }
    if (c->owner != TweenRecord::NO_OWNER) {
        why = "the tween already belongs to a sequence";
        return false;
    }
    if (c->kind == TweenKind::Sequence && holds(*c, sequence.self)) {
        why = "the tween holds this sequence";
        return false;
    }
    if (!openAt(sequence, at, why)) return false;
    c->owner = sequence.self;
    // The child may still have an entry in the active list; the flag makes the next sweep drop it
    // and bring its setter back from the lane.
    _activeDirty = true;
    SequenceItem item;
    item.at = at;
    item.index = c->self;
    item.generation = c->generation;
    insertItem(sequence, std::move(item));
    // An item at 1 with delay 0.5 and duration 2 ends at 3.5; the timeline grows to that but never
    // shrinks.
    sequence.duration = std::max(sequence.duration, static_cast<float>(at + c->delay + c->duration));
    return true;
}

bool TweenManager::addCallback(TweenRecord& sequence, double at, std::function<void()> fn, const char*& why) {
    if (!fn) {
        why = "the callback is empty";
        return false;
    }
    if (!openAt(sequence, at, why)) return false;
    SequenceItem item;
    item.at = at;
    item.callback = std::move(fn);
    item.isCallback = true;
    insertItem(sequence, std::move(item));
    sequence.duration = std::max(sequence.duration, static_cast<float>(at));
    return true;
}

void TweenManager::kill(uint32_t index, uint32_t generation, bool complete) {
    TweenRecord* r = find(index, generation);
    if (!r) return;
    if (complete) {
        if (r->ending) return;   // its completion is already under way
        DepthGuard guard(_depth);
        try {
            // Completing runs user callbacks, so the sequence or tween may have been killed by
            // them; finish is called only if it is still the same live record.
            if (!targetLost(*r) && drive(*r, generation, TO_THE_END) && stillAlive(*r, generation)) finish(*r);
        } catch (const std::exception& ex) {
            logError(std::string("tween: a callback failed while completing: ") + ex.what());
        }
    }
    // Also reached after a failed callback. The record is only marked here; its memory and
    // callbacks stay until a sweep, so killing from inside a callback is possible.
    markDead(*r);
}

void TweenManager::markDead(TweenRecord& r) {
    if (r.dead) return;
    r.dead = true;
    // glide tests neither dead nor generation, so taking the entry off the lane is what stops a
    // killed tween from being advanced.
    if (r.slot != TweenRecord::NO_SLOT) _active[r.slot].lane = Lane::Off;
    ++r.generation;
    _activeDirty = true;
    // The dead test above lets each record in only once per life, which keeps _dying within the
    // capacity that allocate reserved.
    _dying.push_back(r.self);
    if (r.kind != TweenKind::Sequence) return;
    for (const SequenceItem& item : r.items) {
        if (item.isCallback) continue;
        TweenRecord& c = rec(item.index);
        if (c.generation == item.generation) markDead(c);
    }
}

void TweenManager::release(uint32_t index) {
    TweenRecord& r = rec(index);
    // Died while the sweep ran: its setter goes with the record, and the entry is dropped next time.
    if (!r.set && r.slot != TweenRecord::NO_SLOT) r.set = std::move(_lanes[r.slot].set);
    const uint32_t generation = r.generation;
    std::vector<SequenceItem> items = std::move(r.items);
    items.clear();   // kept for its capacity
    r = TweenRecord{};
    // The generation survives the reset; starting again at 1 would let old handles match a later
    // tween.
    r.generation = generation;
    r.self = index;
    r.items = std::move(items);
    _free.push_back(index);
}

void TweenManager::sweep() {
    // A clear called from a callback stops here, and the tick that is running does the releasing
    // when its loop is over.
    if (_depth > 0) return;
    if (_activeDirty) {
        _activeDirty = false;
        uint32_t kept = 0;
        for (uint32_t i = 0; i < _active.size(); ++i) {
            const ActiveEntry& e = _active[i];
            TweenRecord& r = rec(e.index);
            if (r.slot != i) continue;   // its record was released meanwhile: nothing left here
            if (r.generation == e.generation && !r.dead && r.owner == TweenRecord::NO_OWNER) {
                if (kept != i) {
                    // Survivors slide down over the gaps in their old order, entry and lane
                    // together, so the start order holds and both lists keep the same slots.
                    _active[kept] = e;
                    _lanes[kept] = std::move(_lanes[i]);
                }
                r.slot = kept++;
            } else {
                // Callbacks are destroyed with their record, where running them is safe.
                if (!r.set) r.set = std::move(_lanes[i].set);
                r.slot = TweenRecord::NO_SLOT;
            }
        }
        _active.resize(kept);
        _lanes.resize(kept);
    }
    // Releasing destroys callbacks, whose captures might kill more tweens: loop until none.
    while (!_dying.empty()) {
        uint32_t index = _dying.back();
        // Taken off the list before release, since destroying captures can push further records
        // onto it.
        _dying.pop_back();
        release(index);
    }
}

void TweenManager::clear() {
    // Marks the records directly instead of completing them, so no onUpdate or onComplete runs.
    // The pool keeps its chunks for later tweens.
    for (uint32_t i = 0; i < _recordCount; ++i)
        if (rec(i).inUse) markDead(rec(i));
    sweep();
}

}  // namespace velmora
