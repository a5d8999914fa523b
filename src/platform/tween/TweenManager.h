#pragma once
// Runs the tweens and sequences of one runtime, once per tick, in the tween phase (after update
// and routines, before lateUpdate). Records live in a pool that is reused after death, so
// starting a tween whose callbacks fit std::function's small buffer does not allocate once the
// pool is warm, and a tick allocates nothing in steady state.
//
// Timing: a tween made during frame F first advances in frame F+1 by that frame's delta; it
// completes (final value, onUpdate, onComplete) in the first frame in which its accumulated time
// reaches delay + duration, within 1e-6 s.
//
//   rt.tweens().runningCount();   // tweens and sequences still going
//
// Most running tweens are plain: a started top-level float tween without onUpdate. Those ride the
// lane: a dense entry beside the active list holds what an advance needs, so the tick reads that
// one cache line per tween and leaves the record alone until the final advance, or until a handle
// changes the tween (its next advance then takes the ordinary path).
//
// Game code makes tweens through the factories in Tween.h; the records below are the manager's.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace velmora {

class Log;

enum class TweenKind : uint8_t {
    Float,
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    LocalScale,
    Sequence,
};

// One step on a sequence's timeline: a tween (or nested sequence) or a callback.
struct SequenceItem {
    double at = 0;
    uint32_t index = 0;                 // the driven record, when no callback
    uint32_t generation = 0;
    std::function<void()> callback;
    bool isCallback = false;
    bool fired = false;
};

// A pooled tween or sequence. Internal to the manager and its handles.
// The fields an ordinary advance touches come first.
struct alignas(64) TweenRecord {
    static constexpr uint32_t NO_OWNER = UINT32_MAX;
    static constexpr uint32_t NO_SLOT = UINT32_MAX;

    uint32_t generation = 1;            // bumped at death, so old handles read stale
    uint32_t self = 0;                  // this record's index in the pool
    bool inUse = false;                 // false while on the free list
    bool dead = false;
    bool started = false;               // the start value was taken
    bool ending = false;                // the final advance is running its callbacks
    bool done = false;
    bool unscaled = false;
    bool hasTarget = false;
    bool hasLink = false;
    TweenKind kind = TweenKind::Float;
    Ease ease = DEFAULT_EASE;
    uint8_t axis = 0;
    int createdFrame = 0;
    uint32_t owner = NO_OWNER;          // the sequence that drives this record
    uint32_t slot = NO_SLOT;            // its place in the active list and the lane, while top-level
    float delay = 0;
    float duration = 0;
    double accumulated = 0;             // time since the first advance, delay included
    double animated = 0;                // time past the delay, for elapsed()
    float fromFloat = 0, toFloat = 0;
    std::function<void(float)> set;     // moves to the lane when the tween first joins it
    std::function<void()> onUpdate;

    Ref<Object> target;                 // the animated transform, or a float tween's object
    Ref<Object> link;                   // one more object whose life ends the tween
    int loops = 1;                      // sequences: -1 endless
    int loopsDone = 0;
    double lastStart = 0;               // sequences: start of the item appended last
    Vector3 fromVector, toVector;
    Quaternion fromRotation, toRotation;
    std::function<float()> get;
    std::function<void()> onComplete;
    std::vector<SequenceItem> items;    // sequences, kept ordered by `at`
};

class TweenManager {
public:
    // Failed callbacks and refused values are reported to `log` when given.
    explicit TweenManager(Log* log = nullptr);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The number of the frame that is starting, handed over before anything of it runs: a tween
    // made during frame F first advances in the first tick of a later frame.
    void beginFrame(int frameCount) { _frame = frameCount; }
    void tick(float scaledDt, float unscaledDt);
    // Drops every tween and sequence without callbacks.
    void clear();
    // Top-level tweens and sequences still going (tweens driven by a sequence are not counted).
    int runningCount() const;
    // Records in the pool, in use or free.
    int poolSize() const { return static_cast<int>(_recordCount); }

    // Used by the factories and handles in Tween.h.
    Tween create(TweenKind kind, float duration, Ref<Object> target);
    Sequence createSequence();
    // The live record behind a handle, or null when the handle is stale. A laned tween leaves the
    // lane: the caller may change it.
    TweenRecord* find(uint32_t index, uint32_t generation);
    // The same, brought up to date, to read it.
    const TweenRecord* look(uint32_t index, uint32_t generation);
    TweenRecord* recordOf(const Tween& handle);
    void kill(uint32_t index, uint32_t generation, bool complete);
    // Puts `child` on the sequence's timeline at `at`; false with `why` set (nothing changed)
    // when it cannot.
    bool adopt(TweenRecord& sequence, double at, const Tween& child, const char*& why);
    bool addCallback(TweenRecord& sequence, double at, std::function<void()> fn, const char*& why);
    // Writes a warning to the log of the runtime that owns this manager.
    void warn(const std::string& text) const;

private:
    // How the tick advances an entry.
    enum class Lane : uint8_t {
        Off,     // the ordinary path, through the record
        Plain,   // from the lane entry alone
        Bound,   // the same, once the record's target and bound object are seen alive
    };
    // A top-level record in start order.
    struct ActiveEntry {
        uint32_t index = 0;
        uint32_t generation = 0;
        Lane lane = Lane::Off;
    };
    // Beside an active entry: what the plain advance reads and writes while the entry is laned (the
    // record's copy of `accumulated` is stale meanwhile). A float tween's setter moves here when it
    // first joins the lane and stays while the record is top-level.
    struct alignas(64) LaneEntry {
        std::function<void(float)> set;
        double accumulated = 0;
        float delay = 0, duration = 0;
        float fromFloat = 0, toFloat = 0;
        bool unscaled = false;
        Ease ease = DEFAULT_EASE;
    };
    struct Pending {
        uint32_t index;
        uint32_t generation;
    };
    uint32_t allocate();
    // The live record as it stands, or null.
    TweenRecord* live(uint32_t index, uint32_t generation);
    // Moves the records made since the last tick to the end of the active list.
    void admit();
    // The plain advance of a laned slot, `dts` being the scaled and the unscaled delta; false
    // (nothing changed) when the ordinary path must run.
    bool glide(uint32_t slot, const double* dts);
    // Lanes a top-level record that has no onUpdate, when its next advance will be a plain one.
    void joinLane(uint32_t slot, TweenRecord& r);
    void leaveLane(uint32_t slot, TweenRecord& r);
    // The record's own running fields, from its lane entry.
    void catchUp(uint32_t slot, TweenRecord& r);
    // A float tween's setter, wherever it is.
    std::function<void(float)>& setterOf(TweenRecord& r);
    void logError(const std::string& text) const;
    // A top-level sequence, with its loops.
    void advanceTop(TweenRecord& r, uint32_t generation);
    // Moves a record to `local` seconds after its own start; true once it reached its end.
    bool step(TweenRecord& r, uint32_t generation, double local);
    bool drive(TweenRecord& r, uint32_t generation, double local);
    bool driveTween(TweenRecord& r, double local);
    bool driveSequence(TweenRecord& r, uint32_t generation, double local);
    void finish(TweenRecord& r);
    void takeStart(TweenRecord& r);
    void apply(TweenRecord& r, float k);
    void restart(TweenRecord& r);
    bool targetLost(const TweenRecord& r) const;
    bool holds(const TweenRecord& sequence, uint32_t index) const;
    // Whether anything may still be put on the sequence's timeline at `at`; `why` set when not.
    static bool openAt(const TweenRecord& sequence, double at, const char*& why);
    static void insertItem(TweenRecord& sequence, SequenceItem item);
    bool stillAlive(const TweenRecord& r, uint32_t generation) const { return !r.dead && r.generation == generation; }
    void markDead(TweenRecord& r);
    void release(uint32_t index);
    void sweep();

    static constexpr uint32_t CHUNK_BITS = 8;
    static constexpr uint32_t CHUNK_MASK = (1u << CHUNK_BITS) - 1;
    TweenRecord& rec(uint32_t index) { return _chunks[index >> CHUNK_BITS][index & CHUNK_MASK]; }
    const TweenRecord& rec(uint32_t index) const { return _chunks[index >> CHUNK_BITS][index & CHUNK_MASK]; }

    // Fixed chunks: records stay put while callbacks add more, and sit side by side in memory.
    std::vector<std::unique_ptr<TweenRecord[]>> _chunks;
    uint32_t _recordCount = 0;
    std::vector<uint32_t> _free;
    // Top-level records in start order, and their lane entries. These hold setters, so both are
    // reshaped only while no callback runs; records made in the meantime wait in `_incoming`.
    std::vector<ActiveEntry> _active;
    std::vector<LaneEntry> _lanes;
    std::vector<Pending> _incoming;
    std::vector<uint32_t> _dying;       // dead records waiting for release outside callbacks
    int _depth = 0;                     // callbacks on the stack: releasing must wait
    int _frame = 0;                     // the frame being run
    Log* _log = nullptr;
    bool _activeDirty = false;          // a top-level record died or joined a sequence
};

}  // namespace velmora
