/*
 * Passes control between a routine, its nested routines and the scheduler. Nested frames share one
 * RoutineEntry, whose leaf is the innermost frame: awaiting a child moves leaf down to it, and the
 * child's end moves it back to the parent. Waits are recorded on that entry before the frame
 * suspends.
 */
#include "platform/routine/Routine.h"

#include "platform/routine/RoutineScheduler.h"

namespace velmora {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineEntry* e = p.entry;
    // After an error, stopped is set, so the parent is not resumed and control returns to whoever
    // resumed the routine.
    if (p.continuation && e && !e->stopped) {
        e->leaf = p.continuation;
        return p.continuation;
    }
    if (e) e->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parentHandle) noexcept {
    promise_type& cp = child.promise();
    // Must be set before the child runs, because its own waits and errors go through entry.
    cp.entry = parent->entry;
    cp.continuation = parentHandle;
    if (cp.entry) cp.entry->leaf = child;
    return child;
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        // Rethrows the exception being handled, to reach its message.
        throw;
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    if (!entry) return;
    entry->scheduler->reportError(what);
    entry->stopped = true;  // the parents do not carry on as if it had ended
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    // The deadline is absolute: at time 10, wait(1.5) ends at 11.5.
    if (entry) entry->scheduler->setWait(*entry, WaitKind::Seconds, entry->scheduler->clock().time + w.seconds);
    return {this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealtime w) {
    if (entry)
        entry->scheduler->setWait(*entry, WaitKind::Realtime, entry->scheduler->clock().unscaledTime + w.seconds);
    return {this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    if (entry) entry->scheduler->setWait(*entry, WaitKind::Frame, 0);
    return {this};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    if (entry) entry->scheduler->setWait(*entry, WaitKind::Until, 0, std::move(w.predicate));
    return {this};
}

bool RoutineHandle::running() const { return _scheduler && _scheduler->running(_id); }

}  // namespace velmora
