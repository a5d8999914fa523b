#pragma once
// Keeps the running routines and resumes the ones whose wait is over, once per tick.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

namespace velmora {

class Component;

enum class WaitKind { None, Seconds, Realtime, Frame, Until };

struct RoutineEntry {
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    Routine top;                           // owns the outermost frame (and so the nested ones)
    std::coroutine_handle<> leaf;          // the innermost frame to resume
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int setFrame = 0;                      // frame in which the current wait began
    std::function<bool()> predicate;
    bool stopped = false;
    bool finished = false;
    bool resuming = false;                 // its frame is on the stack right now
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle start(Component& owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAll(const Component& owner);
    bool running(uint64_t id) const;
    // Resumes every routine whose wait is over.
    void tick();
    void clear();
    int count() const { return static_cast<int>(_byId.size()); }

    // Used by the awaitables.
    void setWait(RoutineEntry& e, WaitKind kind, double until, std::function<bool()> predicate = {});

private:
    void resume(RoutineEntry& e);
    void sweep();
    std::vector<std::unique_ptr<RoutineEntry>> _entries;
    std::unordered_map<uint64_t, RoutineEntry*> _byId;
    uint64_t _nextId = 0;
    RoutineEntry* _running = nullptr;
    int _depth = 0;
    bool _needsSweep = false;
};

}  // namespace velmora
