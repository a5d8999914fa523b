#pragma once
// Persistent key-value store of integers and strings, kept in an SQLite database.
//
// A key holds one value of one type: setting an int over a string (or the other way round)
// replaces it, and reading a key as the wrong type gives the fallback. Sets and deletes are staged
// in memory and reads see them at once; `save()` commits everything staged in one transaction
// (WAL journal, synchronous=NORMAL, checkpoints on a thread of their own: no frame waits on a disk
// sync), so a change that was saved survives a crash of the game, while a change that was never
// saved is lost when the game ends or crashes. A power cut can take back the commits since the
// last checkpoint (at most CHECKPOINT_EVERY), never half of one.
//
// Opened with CommitThread::Writer (the game), a save hands its changes to a writer thread and
// returns at once: every save is still a commit of its own, in order, and reads come from the
// state the saves made, kept in memory. What holds against a kill of the game: the file holds the
// commits of a prefix of the saves, never half of one, and at least every commit that `committed`
// announced (announcements come with deliverCommits(), each frame). A failed commit is reported
// the same way and its changes go with the next commit. flush() waits for the writer; closing
// commits everything queued first.
//
// A save that fails (disk full, read-only file, another program holding the file) never throws
// and never stops the game: the changes stay staged, one error naming the file and the cause is
// logged, `saveStatus()` says why, and the next save tries again. Waiting for another program's
// lock is held to a fraction of a frame, so a held lock never freezes the frame loop.
//
// A `Transaction` scope groups several saves into one commit: inside it `save()` only asks for a
// commit, which happens once when the outermost scope ends. `committed` is raised after every
// commit that reached the file, so a tool can follow exactly what a crash could leave behind.
//
//   auto store = KeyValueStore::openFile(dataDirectory(std::nullopt) / STORE_FILE_NAME, &warnings);
//   {
//       KeyValueStore::Transaction purchase(*store);
//       store->setInt("coins", coins - price);
//       store->save();                          // only asks for a commit
//       store->setString("ELASTIC_3", "ELASTIC_3");
//       store->save();
//   }                                           // both committed here, together
//   if (store->saveStatus().failing) show("Progress is not being saved: " + store->saveStatus().cause);

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/storage/StoreChanges.h"
#include "platform/storage/StoreWriter.h"

namespace velmora {

class Checkpointer;

// A store that could not be opened or read; the text says which file and why.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether saves are reaching the disk.
struct SaveStatus {
    // True from a failed save (or a store opened read-only) until a save succeeds.
    bool failing = false;
    // Why, in a few words for the player ("the disk is full").
    std::string cause;
    // What the player is told once about the opening: a damaged store that was restored or reset
    // ("Your saved progress was damaged and has been restored"); empty otherwise.
    std::string notice;
};

class KeyValueStore {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    class Transaction;
    // A value as the database holds it.
    using Value = StoreValue;
    // Where commits are made: in save() itself, or on a writer thread of the store's own.
    enum class CommitThread { Caller, Writer };

    // How long opening waits for another game's commit on the same file (before play starts).
    static constexpr int OPEN_BUSY_TIMEOUT_MS = 5000;
    // Longest wait for another program's lock within any 1/60 s, once the store is open: a
    // save that cannot get the lock in time fails and the next save tries again.
    static constexpr int LOCK_WAIT_MS = 6;
    // How long after opening the notice about a damaged store is shown.
    static constexpr int OPEN_NOTICE_SECONDS = 8;

    // A store that lives only as long as the object (tests, and games without a data directory).
    static std::unique_ptr<KeyValueStore> openMemory();
    // Opens (or creates, with its parent directories) the database `file`. A store that cannot be
    // opened as it stands (not a database, a damaged header or page, an empty main file beside its
    // journal) is kept aside before anything writes to it: the main file, `-wal` and `-shm`, byte
    // for byte as found, as `<file>.broken-<UTC time>[-wal|-shm]`. Then the committed state they
    // still hold (the journal over the main file) is tried; when it reads, play goes on from it,
    // else a fresh store starts. The warning names the files and their copies, and saveStatus()
    // carries a notice for the player for OPEN_NOTICE_SECONDS. A file that can be read but not
    // written (the file or its directory write-protected) opens read-only: saves fail (and say so)
    // until it can be written again. Warnings go to `warnings` when given, else to the log the
    // store is handed (setLog). Throws StorageError when the file cannot be opened at all (no permission, a
    // directory or FIFO, another game holding it past the open timeout).
    // With CommitThread::Writer commits are made off the caller's thread (not in the browser,
    // where the page has no threads).
    static std::unique_ptr<KeyValueStore> openFile(const std::filesystem::path& file,
                                                   std::vector<std::string>* warnings = nullptr,
                                                   CommitThread commits = CommitThread::Caller);

    struct Connection;
    KeyValueStore(Passkey, std::unique_ptr<Connection> connection, std::filesystem::path file);
    // Closes the database, after the writer thread has committed what it was given; changes that
    // were not saved are dropped. While saves are failing, an error names each change that is
    // lost (key and value) against what the file keeps.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(const std::string& key) const;
    // The kind of value under `key`, none when it is missing.
    std::optional<ValueKind> kindOf(const std::string& key) const;
    // The int under `key`, or `fallback` when the key is missing or holds something else.
    int getInt(const std::string& key, int fallback = 0) const;
    // The string under `key`, or `fallback` when the key is missing or holds something else.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    // Any integer, as contents() gives it (getInt reads one beyond an int as the fallback).
    void setInteger(const std::string& key, int64_t value);
    // Copied into the staged value, whose room (kept from an earlier commit) is reused.
    void setString(const std::string& key, std::string_view value);
    // Stages an exact copy of the value under `from`, whatever its kind, under `to`; false (and
    // nothing staged) when `from` is missing.
    bool copyValue(const std::string& from, const std::string& to);
    void deleteKey(const std::string& key);
    // Commits every staged change in one transaction; inside a Transaction scope only asks for a
    // commit at the scope's end. False when the commit failed: the changes stay staged, the error
    // is logged and saveStatus() tells why; the next save tries again. With a writer thread the
    // commit is queued and a failure shows later, through deliverCommits(); false then means
    // that saves were failing when the frame began.
    bool save();
    // Hands the writer thread the saves that wait for it, and takes what it has done: raises
    // `committed` for each commit that reached the file, records and logs a failed one. The
    // runtime calls it at the start of every frame. Nothing to do without a writer thread.
    void deliverCommits();
    // Waits until the writer thread has tried everything it was given, then deliverCommits().
    void flush();

    // The outbox: lines (analytics) that leave with a commit. A line added is staged like a change
    // and committed with the next save (inside a Transaction, with that scope's commit), so a line
    // exists exactly when the change it reports does. After a commit the reader takes the lines
    // past the last one it has handed on (`outboxAfter`), and marks them done, which clears them
    // with the next commit; after a kill the lines not yet handed on are still there.
    // While the reader cannot hand lines on (its file cannot be written), at most outboxLimit()
    // lines wait: past that, new lines are left out, with one warning, until it can again; the
    // lines kept are the oldest, so what is handed on later has no gap but at its end.
    void addToOutbox(std::string line);
    std::vector<std::pair<int64_t, std::string>> outboxAfter(int64_t seq) const;
    void outboxDone(int64_t upTo);
    static constexpr size_t OUTBOX_LIMIT = 10000;
    size_t outboxLimit() const { return _outboxLimit; }
    // Tests make it small.
    void setOutboxLimit(size_t lines) { _outboxLimit = lines; }

    // Every key holding an integer or a string, staged changes included, by key (a recording
    // starts from them). Integers come whole, also those beyond an int that something else wrote.
    // Throws StorageError when the file cannot be read.
    using Contents = std::map<std::string, std::variant<int64_t, std::string>>;
    Contents contents() const;
    // The same for the file as the last commit announced by `committed` left it.
    Contents committedContents() const;

    // Whether sets or deletes wait for a commit.
    bool hasUnsavedChanges() const { return !_staged.empty(); }
    // A failed commit, else a failed write-back of a committed file (see writeBackDone), with the
    // notice about the opening while it is due.
    SaveStatus saveStatus() const;
    // Where a commit is made durable later, outside the process (the browser's storage): whether
    // the last write-back worked, and if not, what the storage said. A failure is logged once and
    // shown by saveStatus() until a write-back works again; the committed data stays in memory
    // meanwhile and goes with the next write-back.
    void writeBackDone(bool ok, const std::string& detail = "");
    // Raised after each successful commit, when the stored contents are what a crash would keep.
    Event<> committed;
    // The database file; empty for a memory store.
    const std::filesystem::path& file() const { return _file; }
    // Where the store tells of failures (the runtime holding it hands over its own); without one
    // they go to standard error. Warnings of the open wait for it.
    void setLog(Log* log);

private:
    // The staged value, else the stored one; none when the key is missing.
    std::optional<Value> read(const std::string& key) const;
    // The value in the file, none when the key is missing (without a writer thread).
    std::optional<Value> stored(const std::string& key) const;
    std::vector<std::string> storedKeys() const;
    // The staged slot for `key`, made in a node of an earlier commit when one is spare.
    std::optional<Value>& stage(const std::string& key);
    // `key`'s staged value, emptied and of `kind`, its room kept.
    Value& stageValue(const std::string& key, ValueKind kind);
    // Keeps the nodes of a committed set, values and all, for later saves to stage into.
    void keepSpare(StoreChanges& committedSet);
    bool commitStaged();
    void submitStaged();
    void loadForWriter();
    // One transaction with `changes`; with a writer thread, on that thread.
    StoreWriter::Outcome writeChanges(const StoreChanges& changes);
    bool fail(int code, const std::string& step, const std::string& detail, size_t kept);
    bool reopenWritable(std::string& why);
    bool endScope();
    std::string name() const;
    void report(LogLevel level, const std::string& text) const;

    Log* _log = nullptr;
    std::vector<std::string> _heldWarnings;   // of the open, until there is a log
    std::unique_ptr<Connection> _db;   // none when reopening the file failed
    std::filesystem::path _file;
    StoreChanges _staged;   // waiting for a save
    // Nodes of committed sets, their keys' and values' room kept: a save stages into one of these
    // instead of allocating, as a frame may save once for each of thousands of coins.
    static constexpr size_t SPARE_NODES = 1024;
    std::vector<decltype(StoreChanges::values)::node_type> _spareNodes;
    int _scopeDepth = 0;
    bool _saveRequested = false;
    SaveStatus _status;
    SaveStatus _writeBack;   // of the last write-back outside the process
    std::string _openNotice;
    std::chrono::steady_clock::time_point _opened{};
    // Folds the journal into the file off the frame; none for a memory store and in the browser.
    std::unique_ptr<Checkpointer> _checkpointer;
    // With a writer thread: the state every save so far makes, the state the announced commits
    // made, how many changes each save given to the writer and not yet announced holds (oldest
    // first), the outbox lines committed and not yet handed on, and the next outbox number.
    std::map<std::string, Value, std::less<>> _view;
    std::map<std::string, Value, std::less<>> _committedView;
    std::vector<size_t> _inFlight;   // from _inFlightFirst on; its room is kept for the next saves
    size_t _inFlightFirst = 0;
    uint64_t _announced = 0;
    std::vector<std::pair<int64_t, std::string>> _outboxCommitted;
    int64_t _nextSeq = 1;
    // Outbox lines added and not yet handed on, the last number handed on, the limit, and the
    // lines left out since the outbox filled.
    size_t _outboxWaiting = 0;
    int64_t _handedOnUpTo = 0;
    size_t _outboxLimit = OUTBOX_LIMIT;
    size_t _outboxLeftOut = 0;
    std::unique_ptr<StoreWriter> _writer;   // last: stopped before anything it writes with
};

// One commit for every save made while it lives (nested scopes commit at the outermost end).
// A scope must end before its store is destroyed.
class KeyValueStore::Transaction {
public:
    explicit Transaction(KeyValueStore& store);
    // Ends the scope if commit() was not called; a failed commit is logged by the store and the
    // changes stay staged for the next save.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends the scope now; false when the commit failed (changes stay staged).
    bool commit();

private:
    KeyValueStore& _store;
    bool _open = true;
};

}  // namespace velmora
