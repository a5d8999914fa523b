#pragma once
// Routines: C++20 coroutines owned by a component and advanced once per tick.
//
//   Routine Door::openRoutine(float delay) {        // arguments by value
//       co_await wait(delay);                       // scaled seconds
//       co_await nextFrame();
//       co_await waitUntil([this] { return _open; });   // tested once per frame
//       co_await closeRoutine();                    // nested: resumes when it ends
//   }
//   RoutineHandle h = startRoutine(openRoutine(1));   // runs now up to the first co_await
//   stopRoutine(h);
//
// A Routine is move-only; the handle is a weak, copyable name for a started routine that reads
// as ended once the routine is gone. Stopping destroys the routine's frame (nested ones too),
// so local clean-up runs. Only the awaitables below compile inside a Routine.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace velmora {

class RoutineScheduler;
struct RoutineEntry;

struct WaitSeconds {
    float seconds;
};
struct WaitRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

inline WaitSeconds wait(float seconds) { return {seconds}; }
inline WaitRealtime waitRealtime(float seconds) { return {seconds}; }
inline NextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    // Suspends the current routine until the scheduler finds its wait over.
    struct WaitAwaiter {
        promise_type* promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept {}
        void await_resume() const noexcept {}
    };

    // Runs a nested routine at once; the parent resumes when it ends.
    struct NestedAwaiter {
        Handle child;            // owned: destroyed when the parent moves on or is destroyed
        promise_type* parent;
        NestedAwaiter(Handle c, promise_type* p) : child(c), parent(p) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})), parent(o.parent) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parentHandle) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;         // the top-level routine this frame belongs to
        std::coroutine_handle<> continuation;  // the parent waiting for this one
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitUntil w);
        NestedAwaiter await_transform(Routine&& child) { return NestedAwaiter(child.release(), this); }
        template <class U>
        void await_transform(U&&) = delete;  // only the routine awaitables
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(_h); }
    bool done() const { return !_h || _h.done(); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : _h(h) {}
    void destroy() {
        if (_h) {
            _h.destroy();
            _h = {};
        }
    }
    Handle release() { return std::exchange(_h, {}); }
    Handle _h;
};

// A weak name for a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // True while the routine is running (not ended, not stopped).
    bool running() const;
    explicit operator bool() const { return running(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, uint64_t id) : _scheduler(s), _id(id) {}
    RoutineScheduler* _scheduler = nullptr;
    uint64_t _id = 0;
};

}  // namespace velmora
