#pragma once
// Folds a store's write-ahead journal back into its main file on a thread of its own, so that no
// frame waits on the disk syncs a checkpoint makes. Commits themselves do not sync (the journal
// with synchronous=NORMAL): each one is in the system's hands when it returns, which a crash of
// the game cannot undo; a power loss can undo the commits since the last checkpoint, never leave
// a half commit. After each checkpoint the journal restarts, cut to STORE_JOURNAL_LIMIT_BYTES.
//
//   Checkpointer folding(file);        // beside the game's connection to `file`
//   ...COMMIT...; folding.committed();  // wakes the thread every CHECKPOINT_EVERY commits

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace velmora {

// The journal's size after a checkpoint, at most.
inline constexpr int STORE_JOURNAL_LIMIT_BYTES = 256 * 1024;
// Commits between checkpoints (each commit adds a page or two to the journal).
inline constexpr int CHECKPOINT_EVERY = 32;

class Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path file);
    // Stops the thread (a checkpoint under way ends first).
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Counts a commit; every CHECKPOINT_EVERY of them the thread checkpoints. Never waits.
    void committed();
    // Checkpoints made so far (tests).
    int checkpoints() const;

private:
    void run();

    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    int _commits = 0;
    int _checkpoints = 0;
    bool _due = false;
    bool _stop = false;
    std::thread _thread;   // last: starts once the members above exist
};

}  // namespace velmora
