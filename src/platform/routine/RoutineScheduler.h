#pragma once
// Keeps the running routines and resumes the ones whose wait is over, once per tick.
//
// Whoever runs the frames hands the scheduler each frame's clock before anything of that frame
// runs (`beginFrame`), then calls `tick` in the routine phase; the scheduler never reads a global
// clock. Waits live in one compact list in start order, so a tick over routines that are not due
// reads a few bytes per routine and never touches their frames.
//
//   RoutineScheduler routines(&log);
//   routines.beginFrame(time);                       // frame count, scaled and real time
//   RoutineHandle h = routines.start(owner, owner.fade());
//   routines.tick();

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/routine/Routine.h"

namespace velmora {

class Component;
class Log;

enum class WaitKind : uint8_t { None, Seconds, Realtime, Frame, Until };

struct RoutineEntry {
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    Routine top;                           // owns the outermost frame (and so the nested ones)
    std::coroutine_handle<> leaf;          // the innermost frame to resume
    Component* owner = nullptr;
    uint32_t slot = 0;                     // its place in the scheduler's wait list
    std::function<bool()> predicate;
    bool stopped = false;
    bool finished = false;
    bool resuming = false;                 // its frame is on the stack right now
};

class RoutineScheduler {
public:
    // Errors of routines go to `log` when given.
    explicit RoutineScheduler(Log* log = nullptr);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The clock of the frame that is starting; waits begun from now on count from it.
    void beginFrame(const TimeState& time);
    const TimeState& clock() const { return _clock; }

    RoutineHandle start(Component& owner, Routine routine);
    void stop(const RoutineHandle& handle);
    void stopAll(const Component& owner);
    bool running(uint64_t id) const;
    // False when `owner` has no routine for certain; true when it may have one.
    bool mayOwn(const Component& owner) const { return (_ownerBits & ownerBit(&owner)) != 0; }
    // Resumes every routine whose wait is over.
    void tick();
    void clear();
    int count() const { return static_cast<int>(_byId.size()); }

    // Used by the awaitables. `until` is on the clock the kind names (scaled or real seconds).
    void setWait(RoutineEntry& e, WaitKind kind, double until, std::function<bool()> predicate = {});
    // A routine ended by an exception.
    void reportError(const std::string& what);

private:
    // The hot part of a routine: what a tick reads to decide whether it is due (16 bytes).
    struct Slot {
        double until = 0;
        int setFrame = 0;                  // frame in which the current wait began
        WaitKind wait = WaitKind::None;
        bool ended = false;                // stopped or finished: waits for the sweep
    };
    // One of 64 bits for an owner: `_ownerBits` holds those of every owner with a routine, so
    // asking to stop the routines of an owner that has none (a crowd switched off at once) reads
    // no routine at all.
    static uint64_t ownerBit(const Component* owner) {
        return uint64_t{1} << ((reinterpret_cast<uintptr_t>(owner) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    void resume(uint32_t slot);
    void end(RoutineEntry& e);
    void sweep();

    TimeState _clock;
    Log* _log = nullptr;
    std::vector<Slot> _slots;              // start order
    std::vector<std::unique_ptr<RoutineEntry>> _entries;   // beside _slots, same index
    std::unordered_map<uint64_t, RoutineEntry*> _byId;
    std::vector<std::unique_ptr<RoutineEntry>> _dead;   // swept entries, kept to reuse the buffer
    uint64_t _nextId = 0;
    int _depth = 0;
    bool _needsSweep = false;
    uint64_t _ownerBits = 0;               // set as routines start, made anew by each sweep
};

}  // namespace velmora
