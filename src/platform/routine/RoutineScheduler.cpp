#include "platform/routine/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

namespace velmora {

RoutineScheduler::~RoutineScheduler() { clear(); }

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
    _byId[e.id] = &e;
    _entries.push_back(std::move(entry));
    RoutineHandle handle(this, e.id);
    resume(e);
    sweep();
    return handle;
}

void RoutineScheduler::setWait(RoutineEntry& e, WaitKind kind, double until, std::function<bool()> predicate) {
    e.wait = kind;
    e.until = until;
    e.setFrame = Runtime::current().time().frameCount;
    e.predicate = std::move(predicate);
}

void RoutineScheduler::resume(RoutineEntry& e) {
    if (e.stopped || e.finished || e.resuming) return;
    e.wait = WaitKind::None;
    e.resuming = true;
    ++_depth;
    e.leaf.resume();
    --_depth;
    e.resuming = false;
    if (e.finished || e.stopped) _needsSweep = true;
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (handle._scheduler != this) return;
    auto it = _byId.find(handle._id);
    if (it == _byId.end()) return;
    it->second->stopped = true;
    _needsSweep = true;
    sweep();
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& e : _entries)
        if (e->owner == &owner && !e->finished) {
            e->stopped = true;
            _needsSweep = true;
        }
    sweep();
}

bool RoutineScheduler::running(uint64_t id) const {
    auto it = _byId.find(id);
    return it != _byId.end() && !it->second->stopped && !it->second->finished;
}

void RoutineScheduler::tick() {
    TimeState& t = Runtime::current().time();
    size_t n = _entries.size();  // routines started during this step already ran their first step
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *_entries[i];
        if (e.stopped || e.finished || e.setFrame >= t.frameCount) continue;
        bool due = false;
        switch (e.wait) {
            case WaitKind::Seconds: due = t.time + TIME_EPSILON >= e.until; break;
            case WaitKind::Realtime: due = t.unscaledTime + TIME_EPSILON >= e.until; break;
            case WaitKind::Frame: due = true; break;
            case WaitKind::Until: due = !e.predicate || e.predicate(); break;
            case WaitKind::None: break;
        }
        if (due && !e.stopped) resume(e);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    if (!_needsSweep || _depth > 0) return;
    _needsSweep = false;
    // Frames are destroyed outside the loop: their clean-up may stop or start other routines.
    std::vector<std::unique_ptr<RoutineEntry>> dead;
    auto keep = std::stable_partition(_entries.begin(), _entries.end(),
                                      [](auto& e) { return !(e->stopped || e->finished); });
    for (auto it = keep; it != _entries.end(); ++it) {
        _byId.erase((*it)->id);
        dead.push_back(std::move(*it));
    }
    _entries.erase(keep, _entries.end());
    ++_depth;
    dead.clear();
    --_depth;
    if (_needsSweep) sweep();
}

void RoutineScheduler::clear() {
    for (auto& e : _entries) e->stopped = true;
    _needsSweep = true;
    sweep();
}

}  // namespace velmora
