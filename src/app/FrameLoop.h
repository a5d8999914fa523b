#pragma once
// The frame loop of a run. A run is written as a coroutine that awaits `FrameLoop::next()` between its
// frames and ends with its exit status, so everything it keeps lives in the coroutine's frame on the
// heap. Natively `play` resumes it in a plain loop. In the browser a frame must hand control back to
// the page so that it can paint: the page's animation frames resume the run long after main has
// returned, and the stack main ran on is reused by every call from the page, so nothing the frames
// use may live there.
//
//   FrameLoop playAll() {
//       Game game;                                   // kept in the coroutine's frame; set up at once
//       do {
//           if (co_await FrameLoop::next()) game.restartClock();   // the page was hidden meanwhile
//       } while (game.step());
//       co_return game.status();
//   }
//   return play(playAll());                          // the status natively; 0 at once in the browser
//
// The run starts at once and plays up to its first `next()`; each resumption plays one frame. A hidden
// page plays no frames at all, so neither scaled nor unscaled time moves; the next frame after it is
// shown again learns so from its `next()`, so that the game can restart its clock there.

#include <coroutine>
#include <exception>
#include <utility>

namespace velmora::app {

class FrameLoop {
public:
    struct promise_type {
        int status = 0;
        bool shownAgain = false;   // the page was hidden and shown since the last frame
        std::exception_ptr error;

        FrameLoop get_return_object() { return FrameLoop(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(int s) { status = s; }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    // Awaited between two frames; true when the page was hidden in between.
    struct FrameAwaiter {
        promise_type* promise = nullptr;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept { promise = &h.promise(); }
        bool await_resume() const noexcept { return std::exchange(promise->shownAgain, false); }
    };
    static FrameAwaiter next() { return {}; }

    FrameLoop(FrameLoop&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    FrameLoop& operator=(FrameLoop&&) = delete;
    FrameLoop(const FrameLoop&) = delete;
    ~FrameLoop() {
        if (_handle) _handle.destroy();
    }

    // Plays one frame; false once the run has ended.
    bool resume();
    bool ended() const { return _handle.done(); }
    // How the run ended: its exit status, or what it threw thrown again.
    int result();
    void pageShownAgain() { _handle.promise().shownAgain = true; }

private:
    explicit FrameLoop(Handle h) : _handle(h) {}
    Handle _handle;
};

// Plays `loop` to its end and returns its exit status. In the browser the page's animation frames play
// it instead: this returns 0 at once, and the page hears through Module.onGameStopped when it ends.
int play(FrameLoop loop);

// Longest real gap between two browser frames that still counts as time played; a longer one comes
// from a hidden tab or a stalled page and counts as a single frame.
inline constexpr float BROWSER_MAX_GAP = 0.25f;

// The time step for a browser frame that came `elapsed` seconds after the last one.
float browserFrameStep(float elapsed, int frameRate);

}  // namespace velmora::app
