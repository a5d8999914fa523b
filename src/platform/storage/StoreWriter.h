#pragma once
// Commits a store's change sets on a thread of its own, one commit per set and in the order they
// were given, so that no frame waits on the file. A set that fails to commit is kept and laid
// under the next one, which commits both (as a failed save's changes go with the next save).
// The caller learns what reached the file from the reports it takes.
//
// Sets are handed to the thread in batches: the first set after a hand-over goes at once if the
// thread has nothing to do, the others when the caller hands over (once a frame), so that a frame
// of many saves wakes the thread at most twice, not once per save.
//
//   StoreWriter writer([&](const StoreChanges& c) { return commitToFile(c); });
//   writer.submit(std::move(changes));     // returns at once
//   writer.handOver();                     // once a frame: what waits with the caller goes
//   for (auto& r : writer.takeReports()) ...   // sets 1..r.through tried; r.outcome.ok: all in the file,
//                                              // and r.committed is what they wrote

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/StoreChanges.h"

namespace velmora {

class StoreWriter {
public:
    struct Outcome {
        bool ok = true;
        int code = 0;         // the database's result code when it failed
        std::string step;     // what it was doing ("committing")
        std::string detail;   // the database's own words
    };
    struct Report {
        uint64_t through = 0;   // the sets given so far (counted from 1) that this try covered
        Outcome outcome;
        // When it worked: the sets it covered, laid one over the other, handed back so that the
        // caller keeps no copy of what is in flight.
        StoreChanges committed;
    };
    using Write = std::function<Outcome(const StoreChanges&)>;

    explicit StoreWriter(Write write);
    // stop(), and what it leaves is dropped (the owner says what first).
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Queues one set for its own commit; never waits on the file, nor on the writer thread: while
    // that is busy, the set waits with the caller and goes with the next hand-over.
    void submit(StoreChanges changes);
    // Gives the thread the sets waiting with the caller, and wakes it if it sleeps.
    void handOver();
    // The reports since the last call, oldest first.
    std::vector<Report> takeReports();
    // Hands over and waits until every set given so far has been tried.
    void drain();
    // Commits everything queued, tries a failed set once more, and ends the thread. Returns what
    // is still not in the file (empty when everything was committed).
    StoreChanges stop();

private:
    void run();
    void attempt(std::unique_lock<std::mutex>& lock);
    // Moves the sets waiting with the caller to the queue, and wakes the thread if it sleeps.
    void give();

    Write _write;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    // Handed over and not yet taken by the thread; the vectors trade places, so that their room
    // is reused rather than allocated anew.
    std::vector<StoreChanges> _queue;
    // Not yet handed over; only the caller's thread touches it.
    std::vector<StoreChanges> _waiting;
    // Whether a set went at once since the last hand-over; only the caller's thread touches it.
    bool _gaveEarly = false;
    // Whether the thread has nothing queued, asked without the lock at every submit; only a
    // hand-over clears it, so a set given while the thread wakes waits for the next.
    std::atomic<bool> _wantsWork{true};
    bool _sleeping = false;
    std::vector<Report> _reports;
    // Whether _reports holds any: asked without the lock, since the caller asks every frame.
    std::atomic<bool> _reported{false};
    uint64_t _given = 0;
    uint64_t _tried = 0;
    bool _busy = false;
    bool _stop = false;
    // Only the writer thread touches these while it runs.
    std::vector<StoreChanges> _batch;
    StoreChanges _carried;
    bool _carrying = false;
    std::thread _thread;   // last: starts once the members above exist
};

}  // namespace velmora
