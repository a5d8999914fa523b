/*
 * Runs coroutines for their owning components: start runs a routine at once up to its first wait,
 * and each tick resumes those whose wait is over. Control leaves through resume, and during that
 * step the routine's awaitables call setWait to record the next wait in its slot. Stopping or
 * finishing just marks the slot; sweep later removes the marked entries and destroys their frames.
 * _depth counts the steps now on the stack, and sweep holds back until it is zero, so no frame is
 * destroyed while it runs.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace velmora {

RoutineScheduler::RoutineScheduler(Log* log) : _log(log) {}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::beginFrame(const TimeState& time) { _clock = time; }

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.scheduler = this;
    e.id = ++_nextId;
    e.owner = &owner;
    e.top = std::move(routine);
    e.top._h.promise().entry = &e;
    e.leaf = e.top._h;
    e.slot = static_cast<uint32_t>(_slots.size());
    _ownerBits |= ownerBit(&owner);
    _byId[e.id] = &e;
    _slots.push_back(Slot{0, _clock.frameCount, WaitKind::None, false});
    _entries.push_back(std::move(entry));
    // The handle is made before the first step: a routine that ends in that step may be swept at
    // once, and e with it.
    RoutineHandle handle(this, e.id);
    resume(e.slot);
    sweep();
    return handle;
}

void RoutineScheduler::setWait(RoutineEntry& e, WaitKind kind, double until, std::function<bool()> predicate) {
    Slot& s = _slots[e.slot];
    s.wait = kind;
    s.until = until;
    // tick passes over a wait set in the current frame, so one set in frame 12 is first looked at
    // in frame 13, even a wait of zero seconds.
    s.setFrame = _clock.frameCount;
    e.predicate = std::move(predicate);
}

void RoutineScheduler::reportError(const std::string& what) {
    if (_log) _log->error("routine stopped by an error: " + what);
}

void RoutineScheduler::end(RoutineEntry& e) {
    _slots[e.slot].ended = true;
    _needsSweep = true;
}

void RoutineScheduler::resume(uint32_t slot) {
    // The slot list may grow while the routine runs (it can start others): only the entry,
    // which does not move, is held across the resume.
    RoutineEntry& e = *_entries[slot];
    if (e.stopped || e.finished || e.resuming) return;
    // Cleared before the step, because the step itself sets the next wait; clearing it afterwards
    // would lose that wait.
    _slots[slot].wait = WaitKind::None;
    e.resuming = true;
    ++_depth;
    e.leaf.resume();
    --_depth;
    e.resuming = false;
    if (e.finished || e.stopped) end(e);
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (handle._scheduler != this) return;
    auto it = _byId.find(handle._id);
    if (it == _byId.end()) return;
    it->second->stopped = true;
    end(*it->second);
    sweep();
}

void RoutineScheduler::stopAll(const Component& owner) {
    if (!mayOwn(owner)) {
        sweep();
        return;
    }
    for (size_t i = 0; i < _slots.size(); ++i) {
        RoutineEntry& e = *_entries[i];
        if (!_slots[i].ended && e.owner == &owner && !e.finished) {
            e.stopped = true;
            _slots[i].ended = true;
            _needsSweep = true;
        }
    }
    sweep();
}

bool RoutineScheduler::running(uint64_t id) const {
    auto it = _byId.find(id);
    return it != _byId.end() && !it->second->stopped && !it->second->finished;
}

void RoutineScheduler::tick() {
    const TimeState& t = _clock;
    const size_t n = _slots.size();  // routines started during this step already ran their first step
    for (size_t i = 0; i < n; ++i) {
        const Slot& s = _slots[i];
        if (s.ended || s.setFrame >= t.frameCount) continue;
        bool due = false;
        switch (s.wait) {
            case WaitKind::Seconds: due = t.time + TIME_EPSILON >= s.until; break;
            case WaitKind::Realtime: due = t.unscaledTime + TIME_EPSILON >= s.until; break;
            case WaitKind::Frame: due = true; break;
            case WaitKind::Until: {
                const RoutineEntry& e = *_entries[i];
                // An empty predicate counts as met, since calling an empty std::function throws.
                due = !e.predicate || e.predicate();
                break;
            }
            case WaitKind::None: break;
        }
        if (due && !_slots[i].ended) resume(static_cast<uint32_t>(i));
    }
    sweep();
}

void RoutineScheduler::sweep() {
    if (!_needsSweep || _depth > 0) return;
    _needsSweep = false;
    // Frames are destroyed outside the list: their clean-up may stop or start other routines.
    size_t w = 0;
    _ownerBits = 0;
    for (size_t r = 0; r < _slots.size(); ++r) {
        if (_slots[r].ended) {
            _byId.erase(_entries[r]->id);
            _dead.push_back(std::move(_entries[r]));
            continue;
        }
        // With slots A, B, C and B ended, C moves from 2 to 1 and its entry's slot follows; start
        // order is kept.
        if (w != r) {
            _slots[w] = _slots[r];
            _entries[w] = std::move(_entries[r]);
        }
        _entries[w]->slot = static_cast<uint32_t>(w);
        _ownerBits |= ownerBit(_entries[w]->owner);
        ++w;
    }
    _slots.resize(w);
    _entries.resize(w);
    // Raised so that a stop or start made by the clean-up cannot sweep in the middle of
    // _dead.clear(); what ends there sets _needsSweep, and the sweep below deals with it.
    ++_depth;
    _dead.clear();
    --_depth;
    if (_needsSweep) sweep();
}

void RoutineScheduler::clear() {
    for (size_t i = 0; i < _slots.size(); ++i) {
        _entries[i]->stopped = true;
        _slots[i].ended = true;
    }
    _needsSweep = true;
    sweep();
}

}  // namespace velmora
