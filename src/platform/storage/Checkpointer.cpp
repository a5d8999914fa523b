#include "platform/storage/Checkpointer.h"

#include <sqlite3.h>

namespace velmora {

namespace {

// How long a checkpoint waits for the game's commit to finish before trying again later.
constexpr int BUSY_TIMEOUT_MS = 200;

}  // namespace

Checkpointer::Checkpointer(std::filesystem::path file) : _file(std::move(file)), _thread([this] { run(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    _thread.join();
}

void Checkpointer::committed() {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (++_commits >= CHECKPOINT_EVERY) {
            _commits = 0;
            _due = wake = true;
        }
    }
    if (wake) _wake.notify_one();
}

int Checkpointer::checkpoints() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _checkpoints;
}

void Checkpointer::run() {
    sqlite3* db = nullptr;
    // Its own connection: SQLite connections are not shared between threads here.
    if (sqlite3_open_v2(_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (db) {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        sqlite3_exec(db, ("PRAGMA journal_size_limit=" + std::to_string(STORE_JOURNAL_LIMIT_BYTES)).c_str(), nullptr,
                     nullptr, nullptr);
        // The game's connection must stay the one that decides how the file is closed.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _due || _stop; });
        // The game's connection checkpoints as it closes.
        if (_stop) break;
        _due = false;
        lock.unlock();
        // A passive checkpoint never holds up a commit; whatever it leaves goes with the next.
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        ++_checkpoints;
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

}  // namespace velmora
