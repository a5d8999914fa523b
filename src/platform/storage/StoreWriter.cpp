#include "platform/storage/StoreWriter.h"

namespace velmora {

StoreWriter::StoreWriter(Write write) : _write(std::move(write)), _thread([this] { run(); }) {}

StoreWriter::~StoreWriter() { stop(); }

void StoreWriter::submit(StoreChanges changes) {
    _waiting.push_back(std::move(changes));
    // Many saves in one frame would otherwise queue up on the lock behind the thread's commits.
    std::unique_lock<std::mutex> lock(_mutex, std::try_to_lock);
    if (lock.owns_lock()) handOver(lock);
}

void StoreWriter::handOver(std::unique_lock<std::mutex>& lock) {
    for (StoreChanges& changes : _waiting) _queue.push_back(std::move(changes));
    _waiting.clear();
    const bool wake = _sleeping;
    lock.unlock();
    if (wake) _wake.notify_one();
}

void StoreWriter::handOverWaiting() {
    if (_waiting.empty()) return;
    std::unique_lock<std::mutex> lock(_mutex);
    handOver(lock);
}

std::vector<StoreWriter::Report> StoreWriter::takeReports() {
    handOverWaiting();
    std::vector<Report> out;
    if (!_reported.load(std::memory_order_acquire)) return out;
    std::lock_guard<std::mutex> lock(_mutex);
    out.swap(_reports);
    _reported.store(false, std::memory_order_relaxed);
    return out;
}

void StoreWriter::drain() {
    handOverWaiting();
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return (_queue.empty() && !_busy) || !_thread.joinable(); });
}

StoreChanges StoreWriter::stop() {
    if (_thread.joinable()) {
        handOverWaiting();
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
        StoreChanges next = std::move(_queue.front());
        _queue.pop_front();
        ++_tried;
        if (_carrying) _carried.layOver(std::move(next));
        else _carried = std::move(next);
        attempt(lock);
        if (_queue.empty()) _idle.notify_all();
    }
    _idle.notify_all();
}

}  // namespace velmora
