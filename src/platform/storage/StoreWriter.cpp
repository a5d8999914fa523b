#include "platform/storage/StoreWriter.h"

namespace velmora {

StoreWriter::StoreWriter(Write write) : _write(std::move(write)), _thread([this] { run(); }) {}

StoreWriter::~StoreWriter() { stop(); }

void StoreWriter::submit(StoreChanges changes) {
    _waiting.push_back(std::move(changes));
    // A lone save goes at once; the rest of a crowded frame's saves wait for the frame's
    // hand-over, since each wake of the thread costs more than the save itself.
    if (!_gaveEarly && _wantsWork.load(std::memory_order_acquire)) {
        _gaveEarly = true;
        give();
    }
}

void StoreWriter::handOver() {
    _gaveEarly = false;
    give();
}

void StoreWriter::give() {
    if (_waiting.empty()) return;
    std::unique_lock<std::mutex> lock(_mutex);
    _given += _waiting.size();
    if (_queue.empty()) _queue.swap(_waiting);
    else
        _queue.insert(_queue.end(), std::make_move_iterator(_waiting.begin()), std::make_move_iterator(_waiting.end()));
    _waiting.clear();
    _wantsWork.store(false, std::memory_order_relaxed);
    const bool wake = _sleeping;
    lock.unlock();
    if (wake) _wake.notify_one();
}

std::vector<StoreWriter::Report> StoreWriter::takeReports() {
    std::vector<Report> out;
    if (!_reported.load(std::memory_order_acquire)) return out;
    std::lock_guard<std::mutex> lock(_mutex);
    out.swap(_reports);
    _reported.store(false, std::memory_order_relaxed);
    return out;
}

void StoreWriter::drain() {
    handOver();
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return (_tried == _given && !_busy) || !_thread.joinable(); });
}

StoreChanges StoreWriter::stop() {
    if (_thread.joinable()) {
        handOver();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    StoreChanges left;
    if (_carrying) left = std::move(_carried);
    _carrying = false;
    return left;
}

// Called with the lock held and the next set already laid over what is carried; unlocks while
// the file is written.
void StoreWriter::attempt(std::unique_lock<std::mutex>& lock) {
    _busy = true;
    lock.unlock();
    Outcome outcome = _write(_carried);
    _carrying = !outcome.ok;
    StoreChanges committed;
    if (outcome.ok) {
        committed = std::move(_carried);
        _carried = {};
    }
    lock.lock();
    _busy = false;
    _reports.push_back({_tried, std::move(outcome), std::move(committed)});
    _reported.store(true, std::memory_order_release);
}

void StoreWriter::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _sleeping = true;
        _wake.wait(lock, [this] { return !_queue.empty() || _stop; });
        _sleeping = false;
        if (_queue.empty()) {
            // Quitting while a set is owed: one last try.
            if (_carrying) attempt(lock);
            break;
        }
        _batch.swap(_queue);
        for (StoreChanges& next : _batch) {
            ++_tried;
            if (_carrying) _carried.layOver(std::move(next));
            else _carried = std::move(next);
            attempt(lock);
        }
        _batch.clear();
        if (_queue.empty()) {
            _wantsWork.store(true, std::memory_order_release);
            _idle.notify_all();
        }
    }
    _idle.notify_all();
}

}  // namespace velmora
