/*
 * Passes jobs to the code that draws through a single slot, `_job`, guarded by `_mutex` and
 * signalled by `_changed`. `post` fills the slot and `work` empties it only after `perform` has
 * returned, so an empty slot means the job is finished, not merely picked up. That is what lets
 * the caller touch `_scene`, `_drawn`, `_captured`, `_error` and `_threadLog` without the lock
 * once `wait` has returned. In Deferred mode `perform` runs on the caller, and `_drawDue` stands
 * in for the slot.
 */
#include "app/render/RenderThread.h"

#include <exception>
#include <utility>

#include "app/FrameStats.h"
#include "app/render/Renderer.h"

namespace velmora::app {

RenderThread::RenderThread(RenderTarget& target, Log& log, Mode mode, std::string fontPath)
    : _target(target), _log(log), _mode(mode), _fontPath(std::move(fontPath)) {
    _threadLog.setEcho(false);
    _current = _mode != Mode::Threaded;
    if (_mode == Mode::Threaded) {
        // A GL context can be current on only one thread at a time, so it is let go before the
        // thread that takes it starts.
        _target.releaseContext();
        _thread = std::thread([this] { work(); });
    }
    try {
        run(Job::Start);
    } catch (...) {
        // The destructor does not run when a constructor throws, and destroying a thread that is
        // still joinable would terminate the program.
        stop();
        throw;
    }
}

RenderThread::~RenderThread() { stop(); }

void RenderThread::stop() {
    post(Job::Stop);
    if (_thread.joinable()) _thread.join();
    handOnLog();
    // Nothing is thrown from here; what went wrong with a frame still in flight is logged.
    if (!_error) return;
    try {
        std::rethrow_exception(std::exchange(_error, {}));
    } catch (const std::exception& e) {
        _log.error(std::string("The last frame could not be drawn: ") + e.what());
    } catch (...) {
        _log.error("The last frame could not be drawn");
    }
}

void RenderThread::submit(FrameScene& frame) {
    wait();
    std::swap(frame, _scene);
    // A frame read without a camera keeps the last camera and sky it was given: the scene handed
    // back carries on from the one just handed over, as a single scene refilled each frame would.
    frame.camera = _scene.camera;
    frame.background = _scene.background;
    post(Job::Draw);
}

void RenderThread::drawHandedOver() {
    if (_mode == Mode::Deferred) wait();
}

const DrawnFrame& RenderThread::finish() {
    // The result refers to `_drawn` itself, which the next draw overwrites: read it before
    // submitting again.
    wait();
    return _drawn;
}

SDL_Surface* RenderThread::capture() {
    run(Job::Capture);
    return _captured;
}

bool RenderThread::ready() {
    wait();
    return _renderer && _renderer->ready();
}

void RenderThread::run(Job job) {
    // Settles the frame before, so a capture sees it drawn and its error is not mistaken for this
    // job's.
    wait();
    post(job);
    wait();
}

void RenderThread::post(Job job) {
    if (_mode == Mode::Deferred && job == Job::Draw) {
        _drawDue = true;
        return;
    }
    if (_mode != Mode::Threaded) {
        perform(job);
        return;
    }
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _job == Job::None; });
        _job = job;
    }
    _changed.notify_all();
}

void RenderThread::wait() {
    if (_mode == Mode::Threaded) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _job == Job::None; });
    } else if (std::exchange(_drawDue, false)) {
        perform(Job::Draw);
    }
    // Goes before the rethrow, so the log lines leading up to a failure are not held back by it.
    handOnLog();
    if (_error) std::rethrow_exception(std::exchange(_error, {}));
}

void RenderThread::handOnLog() {
    for (const LogEntry& e : _threadLog.entries()) _log.write(e.level, e.text);
    _threadLog.clear();
}

void RenderThread::work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _job != Job::None; });
        const Job job = _job;
        // `_job` stays set while the lock is released, which keeps `wait` and `post` blocked until
        // the job is done.
        lock.unlock();
        perform(job);
        lock.lock();
        _job = Job::None;
        if (job == Job::Stop) {
            // SDL keeps per-thread data (its error text, the current GL context) for threads it did
            // not start until they say they are done.
            SDL_TLSCleanup();
            _changed.notify_all();
            return;
        }
        _changed.notify_all();
    }
}

void RenderThread::perform(Job job) {
    try {
        switch (job) {
            case Job::Start:
                if (!_current) {
                    std::string error;
                    _current = _target.takeContext(error);
                    if (!_current) _threadLog.error("Nothing is drawn: " + error);
                }
                if (_current) _renderer = std::make_unique<Renderer>(_target, _threadLog, _fontPath);
                break;
            case Job::Draw: draw(); break;
            case Job::Capture: _captured = _current ? _target.capture() : nullptr; break;
            case Job::Stop:
                _renderer.reset();
                _target.closeContext();
                _current = false;
                break;
            case Job::None: break;
        }
    } catch (...) {
        // An exception leaving the thread's function would terminate the program, so it is kept
        // for `wait` or `stop` to collect.
        _error = std::current_exception();
    }
}

void RenderThread::draw() {
    const double cpuStart = cpuClockMs(CLOCK_THREAD_CPUTIME_ID);
    if (_renderer) {
        _renderer->draw(_scene);
        _target.present();
    }
    _drawn.triangles = _renderer ? _renderer->lastTriangleCount() : 0;
    _drawn.drawCalls = _renderer ? _renderer->lastDrawCalls() : 0;
    // A difference for this draw alone, whereas the process clock below is a running total.
    _drawn.renderCpuMs = cpuClockMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    _drawn.processCpuMs = cpuClockMs(CLOCK_PROCESS_CPUTIME_ID);
    _drawn.presentedAt = std::chrono::steady_clock::now();
}

}  // namespace velmora::app
