#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/storage/BrowserStorage.h"
#include "platform/storage/Checkpointer.h"
#include "platform/storage/StoreRecovery.h"
#include "platform/storage/TimeStamp.h"

namespace velmora {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

using Clock = std::chrono::steady_clock;

#ifdef __EMSCRIPTEN__
// A rollback journal: each commit syncs (the browser's storage write-back makes it durable).
constexpr const char* STORE_SYNCHRONOUS = "PRAGMA synchronous=FULL";
#else
// The write-ahead journal without a sync per commit: see Checkpointer.h for what holds.
constexpr const char* STORE_SYNCHRONOUS = "PRAGMA synchronous=NORMAL";
#endif
// The journal size (in pages) at which a commit checkpoints by itself.
constexpr int FALLBACK_CHECKPOINT_PAGES = 4096;
constexpr auto FRAME = std::chrono::microseconds(16667);

// Why a database could not be opened, and whether the file itself is at fault (then it is moved
// aside) or something around it (permissions, a lock held too long; then nothing is touched).
struct OpenFailure {
    bool fileIsBroken = false;
    std::string message;
};

bool meansBrokenFile(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What the player is told when a save fails with `code`.
std::string causeOf(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "the save file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the save file is in use by another program";
        case SQLITE_IOERR: return "the disk could not be written";
        case SQLITE_CANTOPEN: return "the save file cannot be opened";
        case SQLITE_PERM:
        case SQLITE_AUTH: return "no permission to write the save file";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the save file is damaged";
        default: return sqlite3_errstr(code);
    }
}

// Runs one statement to completion and leaves it ready for the next use; the error text, if any,
// is taken before the reset can replace it.
int run(sqlite3* db, sqlite3_stmt* s, std::string* error = nullptr) {
    int rc = sqlite3_step(s);
    while (rc == SQLITE_ROW) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

// The first column of the first row of `sql`, for pragmas that answer with one value.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s.get(), 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// `<file>.broken-<UTC time>`, with a counter when that name (or its journals) is taken.
std::filesystem::path brokenName(const std::filesystem::path& file) {
    const std::filesystem::path base = withSuffix(file, ".broken-" + utcStamp());
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 1;
         std::filesystem::exists(candidate, ec) || std::filesystem::exists(withSuffix(candidate, "-wal"), ec) ||
         std::filesystem::exists(withSuffix(candidate, "-shm"), ec);
         ++n)
        candidate = withSuffix(base, "-" + std::to_string(n));
    return candidate;
}

// Keeps the database and its journal files under `target`, byte for byte as they were found
// (before SQLite opened them), then removes them so that the next store does not replay a journal
// that belongs to the broken one. Names what went where.
std::string keepAsFound(const std::filesystem::path& file, const std::filesystem::path& target,
                        const StoreFiles& found) {
    std::string moved;
    for (auto [suffix, bytes] : {std::pair{"", &found.main}, std::pair{"-wal", &found.wal}, {"-shm", &found.shm}}) {
        if (!*bytes) continue;
        const std::filesystem::path to = withSuffix(target, suffix);
        if (!writeFileBytes(to, **bytes))
            throw StorageError("The store " + file.string() + " cannot be read and could not be kept aside as " +
                               to.string() + ": " + std::strerror(errno));
        moved += (moved.empty() ? "" : ", ") + withSuffix(file, suffix).filename().string() + " as " + to.string();
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        std::filesystem::remove(withSuffix(file, suffix), ec);
        if (ec)
            throw StorageError("The store " + file.string() + " cannot be read and " +
                               withSuffix(file, suffix).string() + " could not be removed: " + ec.message());
    }
    return moved;
}

// Waits for another connection's lock in short sleeps, at most LOCK_WAIT_MS in each 1/60 s, so
// that however many saves a frame makes, the frame is never held much past its budget.
struct LockWait {
    Clock::time_point windowStart{};
    Clock::duration waited{};
};

int waitBriefly(void* arg, int) {
    auto& w = *static_cast<LockWait*>(arg);
    const auto now = Clock::now();
    if (now - w.windowStart >= FRAME) {
        w.windowStart = now;
        w.waited = {};
    }
    if (w.waited >= std::chrono::milliseconds(KeyValueStore::LOCK_WAIT_MS)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.waited += Clock::now() - now;
    return 1;
}

}  // namespace

struct KeyValueStore::Connection {
    Database db;
    Statement select, upsert, remove, begin, commit, rollback, outboxAdd, outboxTrim, outboxAfter;
    LockWait lockWait;
    bool readOnly = false;
};

namespace {

// `patient`: wait up to OPEN_BUSY_TIMEOUT_MS for a lock while opening (before play starts); a
// connection opened during play waits no longer than a save would.
std::unique_ptr<KeyValueStore::Connection> openConnection(const std::string& name, bool inMemory, bool patient,
                                                          OpenFailure& failure) {
    auto c = std::make_unique<KeyValueStore::Connection>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    c->db.reset(raw);
    sqlite3* db = c->db.get();
    auto fail = [&](int code, const std::string& what, const std::string& detail) {
        failure = {meansBrokenFile(code), what + " (" + detail + ")"};
        return nullptr;
    };
    auto sqliteFail = [&](int code, const std::string& what) {
        return fail(code, what, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    };
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot open the database");
    sqlite3_extended_result_codes(db, 1);
    // Until the file has passed the checks, closing must not fold the journal into it: a broken
    // file is kept as it was found, and its journal may hold the latest progress.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (patient) sqlite3_busy_timeout(db, KeyValueStore::OPEN_BUSY_TIMEOUT_MS);
    else sqlite3_busy_handler(db, waitBriefly, &c->lockWait);
    // A file the system lets us read but not write opens read-only.
    c->readOnly = !inMemory && sqlite3_db_readonly(db, "main") == 1;

    // Look before changing anything, so that a file that is moved aside keeps its exact bytes.
    // The full check, not the quick one: keys out of order pass the quick check, and then lookups
    // miss what is stored and saves land beside it. A store this small is checked in microseconds.
    std::string check;
    rc = queryText(db, "PRAGMA integrity_check(1)", check);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot check the database");
    if (check != "ok") return fail(SQLITE_CORRUPT, "the database is damaged", check);
    std::string tables, ours;
    rc = queryText(db, "SELECT count(*) FROM sqlite_schema", tables);
    if (rc == SQLITE_OK)
        rc = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", ours);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot read the database's tables");
    if (tables != "0" && ours != "1")
        return fail(SQLITE_NOTADB, "the database is not a key-value store", "it has no table of entries");
    if (ours == "1") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM entries LIMIT 0", -1, &probe, nullptr);
        Statement probeOwner(probe);
        if (rc != SQLITE_OK) return fail(SQLITE_NOTADB, "the database is not a key-value store", sqlite3_errmsg(db));
    }

    if (!inMemory && !c->readOnly) {
        std::string mode;
        const std::string cannot = std::string("cannot switch to the ") + STORE_JOURNAL_NAME + " journal";
        rc = queryText(db, (std::string("PRAGMA journal_mode=") + STORE_JOURNAL_MODE).c_str(), mode);
        if (rc != SQLITE_OK) return sqliteFail(rc, cannot);
        if (mode != STORE_JOURNAL_MODE) return fail(SQLITE_CANTOPEN, cannot, "mode " + mode);
    }
    rc = sqlite3_exec(db, STORE_SYNCHRONOUS, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot set how commits reach the disk");
    if (!inMemory) {
        // Checkpoints are the Checkpointer's, off the frame; the automatic one only bounds the
        // journal should that thread be missing.
        const std::string limits = "PRAGMA journal_size_limit=" + std::to_string(STORE_JOURNAL_LIMIT_BYTES) +
                                   "; PRAGMA wal_autocheckpoint=" + std::to_string(FALLBACK_CHECKPOINT_PAGES);
        rc = sqlite3_exec(db, limits.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFail(rc, "cannot limit the journal");
    }
    // A read-only file without a table yet reads as empty; saves fail until it can be written.
    const char* table = c->readOnly && ours != "1"
                            ? "CREATE TEMP TABLE entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"
                            : "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
    rc = sqlite3_exec(db, table, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot create the table of entries");
    // Lines that leave with a commit (analytics): numbered for good, so an export can resume.
    const char* outbox = c->readOnly ? "CREATE TEMP TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY, line TEXT)"
                                     : "CREATE TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY AUTOINCREMENT, line "
                                       "TEXT NOT NULL)";
    rc = sqlite3_exec(db, outbox, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot create the outbox");

    const std::pair<Statement*, const char*> statements[] = {
        {&c->select, "SELECT value FROM entries WHERE key = ?1"},
        {&c->upsert, "REPLACE INTO entries(key, value) VALUES(?1, ?2)"},
        {&c->remove, "DELETE FROM entries WHERE key = ?1"},
        {&c->begin, "BEGIN IMMEDIATE"},
        {&c->commit, "COMMIT"},
        {&c->rollback, "ROLLBACK"},
        {&c->outboxAdd, "INSERT INTO outbox(seq, line) VALUES(?1, ?2)"},
        {&c->outboxTrim, "DELETE FROM outbox WHERE seq <= ?1"},
        {&c->outboxAfter, "SELECT seq, line FROM outbox WHERE seq > ?1 ORDER BY seq"},
    };
    for (auto [slot, sql] : statements) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        slot->reset(s);
        if (rc != SQLITE_OK) return sqliteFail(rc, "cannot prepare the store's statements");
    }
    // From here on the store is used during play.
    if (patient) sqlite3_busy_handler(db, waitBriefly, &c->lockWait);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return c;
}

void bindValue(sqlite3_stmt* s, int index, const KeyValueStore::Value& v) {
    switch (v.kind) {
        case ValueKind::Integer: sqlite3_bind_int64(s, index, v.integer); break;
        case ValueKind::Real: sqlite3_bind_double(s, index, v.real); break;
        case ValueKind::Text:
            sqlite3_bind_text(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            break;
        // A zero-length blob bound from a null pointer would become NULL.
        case ValueKind::Blob:
            if (v.bytes.empty()) sqlite3_bind_zeroblob(s, index, 0);
            else sqlite3_bind_blob(s, index, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_STATIC);
            break;
        case ValueKind::Null: sqlite3_bind_null(s, index); break;
    }
}

KeyValueStore::Value columnValue(sqlite3_stmt* s, int column) {
    KeyValueStore::Value v;
    switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER:
            v.kind = ValueKind::Integer;
            v.integer = sqlite3_column_int64(s, column);
            break;
        case SQLITE_FLOAT:
            v.kind = ValueKind::Real;
            v.real = sqlite3_column_double(s, column);
            break;
        case SQLITE_TEXT: {
            v.kind = ValueKind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            v.bytes.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
            break;
        }
        case SQLITE_BLOB: {
            v.kind = ValueKind::Blob;
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, column));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(s, column));
            if (blob) v.bytes.assign(blob, size);
            break;
        }
        default: v.kind = ValueKind::Null;
    }
    return v;
}

}  // namespace

KeyValueStore::KeyValueStore(Passkey, std::unique_ptr<Connection> connection, std::filesystem::path file)
    : _db(std::move(connection)), _file(std::move(file)) {
    if (_db->readOnly) _status = {true, causeOf(SQLITE_READONLY), ""};
    if (std::string count; queryText(_db->db.get(), "SELECT count(*) FROM outbox", count) == SQLITE_OK)
        _outboxWaiting = std::stoull(count);
}

namespace {

constexpr size_t SHOWN_VALUE_CHARS = 120;

std::string shown(const std::optional<KeyValueStore::Value>& v) {
    if (!v) return "(deleted)";
    switch (v->kind) {
        case ValueKind::Integer: return std::to_string(v->integer);
        case ValueKind::Real: return std::to_string(v->real);
        case ValueKind::Text:
            return v->bytes.size() > SHOWN_VALUE_CHARS ? v->bytes.substr(0, SHOWN_VALUE_CHARS) + "..." : v->bytes;
        case ValueKind::Blob: return std::to_string(v->bytes.size()) + " bytes";
        case ValueKind::Null: break;
    }
    return "null";
}

}  // namespace

// Quitting while saves fail drops what is staged; the player's progress on screen is then ahead
// of the file, so the log says exactly how.
KeyValueStore::~KeyValueStore() {
    StoreChanges lost;
    if (_writer) {
        // Everything queued is committed first; what the writer still could not commit is lost.
        lost = _writer->stop();
        for (const StoreWriter::Report& r : _writer->takeReports())
            _status = r.outcome.ok ? SaveStatus{} : SaveStatus{true, causeOf(r.outcome.code), ""};
        if (lost.empty()) return;
    } else if (!_status.failing) {
        return;
    }
    lost.layOver(std::move(_staged));
    if (lost.values.empty()) return;
    std::string names;
    for (const auto& [key, value] : lost.values)
        names += (names.empty() ? "" : ", ") + ("\"" + key + "\" = " + shown(value));
    report(LogLevel::Error, "Closing " + name() + " while saving fails (" + _status.cause +
                                "): " + std::to_string(lost.values.size()) +
                                " change(s) were not saved and are lost: " + names +
                                "; the file keeps what the last successful save wrote");
}

std::unique_ptr<KeyValueStore> KeyValueStore::openMemory() {
    OpenFailure failure;
    auto connection = openConnection(":memory:", true, true, failure);
    if (!connection) throw StorageError("Cannot open a memory store: " + failure.message);
    return std::make_unique<KeyValueStore>(Passkey{}, std::move(connection), std::filesystem::path());
}

namespace {

int64_t countEntries(sqlite3* db) {
    std::string count;
    return queryText(db, "SELECT count(*) FROM entries", count) == SQLITE_OK ? std::stoll(count) : 0;
}

// Sets a store that cannot be opened as it stands aside, then tries the committed state its files
// still hold (the journal over the main file, under a mended header); a fresh store otherwise.
std::unique_ptr<KeyValueStore::Connection> setAsideAndRecover(const std::filesystem::path& file,
                                                              const StoreFiles& found, const std::string& fault,
                                                              std::vector<std::string>& warnings, std::string& notice) {
    const std::filesystem::path target = brokenName(file);
    const std::string kept = keepAsFound(file, target, found);
    OpenFailure failure;
    std::unique_ptr<KeyValueStore::Connection> connection;
    if (auto image = rebuildFromJournal(found); image && writeFileBytes(file, *image)) {
        connection = openConnection(file.string(), false, true, failure);
        if (connection && (connection->readOnly || countEntries(connection->db.get()) == 0)) connection.reset();
        if (!connection)
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::error_code ec;
                std::filesystem::remove(withSuffix(file, suffix), ec);
            }
    }
    const bool restored = connection != nullptr;
    if (!connection) connection = openConnection(file.string(), false, true, failure);
    if (!connection) throw StorageError("Cannot start a fresh store " + file.string() + ": " + failure.message);
    warnings.push_back("The store " + file.string() + " could not be opened as it stood (" + fault +
                       "); its files were kept as found: " + kept +
                       (restored ? "; the progress they held was restored from them" : "; a fresh store was started"));
    notice = restored ? "Your saved progress was damaged and has been restored"
                      : "Your saved progress could not be read and was reset; a copy was kept";
    return connection;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::filesystem::path& file,
                                                       std::vector<std::string>* warnings, CommitThread commits) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            throw StorageError("Cannot create the directory " + file.parent_path().string() +
                               " for the store: " + ec.message());
    }
    // As found, before SQLite touches anything: a broken store is kept exactly so. A header that
    // asks for a newer format would open read-only; it is damage, told apart here, and what is
    // left read-only after that is the file's or the directory's protection.
    const StoreFiles found = readStoreFiles(file);
    std::string fault = headerFault(found);
    OpenFailure failure;
    std::unique_ptr<Connection> connection;
    if (fault.empty()) {
        connection = openConnection(file.string(), false, true, failure);
        if (!connection && failure.fileIsBroken) fault = failure.message;
    }
    std::string notice;
    // Without a list of the caller's, the warnings wait for the log of the runtime that takes the store.
    std::vector<std::string> held;
    std::vector<std::string>& told = warnings ? *warnings : held;
    if (!fault.empty()) connection = setAsideAndRecover(file, found, fault, told, notice);
    if (!connection) throw StorageError("Cannot open the store " + file.string() + ": " + failure.message);
    if (connection->readOnly)
        told.push_back("The store " + file.string() + " can be read but not written (" + causeOf(SQLITE_READONLY) +
                       "); progress is not saved until it can be written");
    auto store = std::make_unique<KeyValueStore>(Passkey{}, std::move(connection), file);
#ifndef __EMSCRIPTEN__
    store->_checkpointer = std::make_unique<Checkpointer>(file);
    if (commits == CommitThread::Writer) store->loadForWriter();
#else
    (void)commits;
#endif
    store->_openNotice = std::move(notice);
    store->_heldWarnings = std::move(held);
    store->_opened = std::chrono::steady_clock::now();
    return store;
}

void KeyValueStore::setLog(Log* log) {
    _log = log;
    if (!_log) return;
    for (const std::string& text : _heldWarnings) _log->warning(text);
    _heldWarnings.clear();
}

void KeyValueStore::report(LogLevel level, const std::string& text) const {
    if (_log) _log->write(level, text);
    else std::fprintf(stderr, "[%s] %s\n", level == LogLevel::Error ? "error" : "warning", text.c_str());
}

SaveStatus KeyValueStore::saveStatus() const {
    SaveStatus status = _status.failing ? _status : _writeBack;
    if (!_openNotice.empty() && Clock::now() - _opened < std::chrono::seconds(OPEN_NOTICE_SECONDS))
        status.notice = _openNotice;
    return status;
}

std::string KeyValueStore::name() const { return _file.empty() ? "the memory store" : _file.string(); }

std::optional<KeyValueStore::Value> KeyValueStore::read(const std::string& key) const {
    if (auto it = _staged.values.find(key); it != _staged.values.end()) return it->second;
    if (_writer) {
        auto it = _view.find(key);
        return it == _view.end() ? std::nullopt : std::optional<Value>(it->second);
    }
    return stored(key);
}

std::optional<KeyValueStore::Value> KeyValueStore::stored(const std::string& key) const {
    if (!_db) throw StorageError("Reading \"" + key + "\" from " + name() + " failed: the file cannot be opened");
    sqlite3* db = _db->db.get();
    sqlite3_stmt* s = _db->select.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> result;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) result = columnValue(s, 0);
    const std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Reporting a failed read as a missing key could make a caller overwrite what is stored.
    if (!error.empty()) throw StorageError("Reading \"" + key + "\" from " + name() + " failed: " + error);
    return result;
}

bool KeyValueStore::hasKey(const std::string& key) const { return read(key).has_value(); }

namespace {

void addListed(KeyValueStore::Contents& out, const std::string& key, const std::optional<KeyValueStore::Value>& v) {
    if (!v) return;
    if (v->kind == ValueKind::Integer) out[key] = v->integer;
    else if (v->kind == ValueKind::Text) out[key] = v->bytes;
}

}  // namespace

KeyValueStore::Contents KeyValueStore::contents() const {
    Contents out;
    if (_writer) {
        for (const auto& entry : _view) addListed(out, entry.first, read(entry.first));
        for (const auto& entry : _staged.values) addListed(out, entry.first, entry.second);
        return out;
    }
    for (const std::string& key : storedKeys()) addListed(out, key, read(key));
    for (const auto& entry : _staged.values) addListed(out, entry.first, entry.second);
    return out;
}

KeyValueStore::Contents KeyValueStore::committedContents() const {
    Contents out;
    if (_writer)
        for (const auto& entry : _committedView) addListed(out, entry.first, entry.second);
    else
        for (const std::string& key : storedKeys()) addListed(out, key, stored(key));
    return out;
}

std::vector<std::string> KeyValueStore::storedKeys() const {
    std::vector<std::string> keys;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(_db->db.get(), "SELECT key FROM entries", -1, &raw, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
    }
    const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(_db->db.get());
    sqlite3_finalize(raw);
    if (!error.empty())
        throw StorageError("Listing the keys of " + (_file.empty() ? "the memory store" : _file.string()) +
                           " failed: " + error);
    return keys;
}

std::optional<ValueKind> KeyValueStore::kindOf(const std::string& key) const {
    const auto v = read(key);
    if (!v) return std::nullopt;
    return v->kind;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    const auto v = read(key);
    // A number too large for an int (written by something else) is no usable value.
    if (!v || v->kind != ValueKind::Integer || v->integer < INT_MIN || v->integer > INT_MAX) return fallback;
    return static_cast<int>(v->integer);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    const auto v = read(key);
    return v && v->kind == ValueKind::Text ? v->bytes : fallback;
}

void KeyValueStore::setInt(const std::string& key, int value) { setInteger(key, value); }

void KeyValueStore::setInteger(const std::string& key, int64_t value) {
    stageValue(key, ValueKind::Integer).integer = value;
}

void KeyValueStore::setString(const std::string& key, std::string_view value) {
    stageValue(key, ValueKind::Text).bytes.assign(value);
}

std::optional<KeyValueStore::Value>& KeyValueStore::stage(const std::string& key) {
    auto& values = _staged.values;
    const auto at = values.lower_bound(key);
    if (at != values.end() && at->first == key) return at->second;
    if (_spareNodes.empty()) return values.emplace_hint(at, key, std::nullopt)->second;
    auto node = std::move(_spareNodes.back());
    _spareNodes.pop_back();
    node.key() = key;
    return values.insert(at, std::move(node))->second;
}

KeyValueStore::Value& KeyValueStore::stageValue(const std::string& key, ValueKind kind) {
    std::optional<Value>& slot = stage(key);
    if (!slot) slot.emplace();
    slot->kind = kind;
    slot->integer = 0;
    slot->real = 0;
    slot->bytes.clear();
    return *slot;
}

void KeyValueStore::keepSpare(StoreChanges& committedSet) {
    auto& values = committedSet.values;
    while (!values.empty() && _spareNodes.size() < SPARE_NODES) _spareNodes.push_back(values.extract(values.begin()));
}

bool KeyValueStore::copyValue(const std::string& from, const std::string& to) {
    auto v = read(from);
    if (!v) return false;
    stage(to) = std::move(v);
    return true;
}

void KeyValueStore::deleteKey(const std::string& key) { stage(key).reset(); }

bool KeyValueStore::save() {
    if (_scopeDepth > 0) {
        _saveRequested = true;
        return true;
    }
    return commitStaged();
}

// With a writer thread the lines are numbered here, in the order they are added (the one game on
// the folder is the only writer); otherwise the file numbers them as they are committed.
void KeyValueStore::addToOutbox(std::string line) {
    // The lines already waiting stay: dropping the oldest would leave a gap inside what is handed
    // on later, and they are committed records of what happened.
    if (_outboxWaiting >= _outboxLimit) {
        if (_outboxLeftOut++ == 0)
            report(LogLevel::Warning, "The outbox of " + name() + " holds " + std::to_string(_outboxWaiting) +
                                          " lines that could not be handed on; new lines are left out until they are");
        return;
    }
    ++_outboxWaiting;
    _staged.outbox.emplace_back(_writer ? _nextSeq++ : 0, std::move(line));
}

void KeyValueStore::outboxDone(int64_t upTo) {
    if (upTo <= _handedOnUpTo) return;
    size_t handedOn = 0;
    if (_writer) {
        handedOn = std::erase_if(_outboxCommitted, [upTo](const auto& line) { return line.first <= upTo; });
    } else if (std::string count;
               _db && queryText(_db->db.get(),
                                ("SELECT count(*) FROM outbox WHERE seq > " + std::to_string(_handedOnUpTo) +
                                 " AND seq <= " + std::to_string(upTo))
                                    .c_str(),
                                count) == SQLITE_OK) {
        handedOn = std::stoull(count);
    }
    _handedOnUpTo = upTo;
    _staged.outboxDoneUpTo = upTo;
    _outboxWaiting -= std::min(_outboxWaiting, handedOn);
    if (_outboxLeftOut > 0 && _outboxWaiting < _outboxLimit) {
        report(LogLevel::Info, "The outbox of " + name() + " is handed on again; " + std::to_string(_outboxLeftOut) +
                                   " line(s) were left out while it was full");
        _outboxLeftOut = 0;
    }
}

std::vector<std::pair<int64_t, std::string>> KeyValueStore::outboxAfter(int64_t seq) const {
    std::vector<std::pair<int64_t, std::string>> out;
    if (_writer) {
        for (const auto& line : _outboxCommitted)
            if (line.first > seq) out.push_back(line);
        return out;
    }
    if (!_db) return out;
    sqlite3_stmt* s = _db->outboxAfter.get();
    sqlite3_bind_int64(s, 1, seq);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.emplace_back(sqlite3_column_int64(s, 0),
                         std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1))));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

bool KeyValueStore::fail(int code, const std::string& step, const std::string& detail, size_t kept) {
    _status = {true, causeOf(code), ""};
    report(LogLevel::Error, "Saving " + name() + " failed while " + step + ": " + _status.cause + " (" + detail +
                                "); " + std::to_string(kept) +
                                " change(s) are kept in memory and the next save tries again");
    return false;
}

void KeyValueStore::writeBackDone(bool ok, const std::string& detail) {
    if (ok) {
        if (_writeBack.failing) report(LogLevel::Info, "Saving " + name() + " to the browser's storage works again");
        _writeBack = {};
        return;
    }
    if (!_writeBack.failing)
        report(LogLevel::Error, "Saving " + name() + " to the browser's storage failed: " + detail +
                                    "; the progress is kept while the page stays open and goes with the next save");
    _writeBack = {true, "the browser's storage refused it", ""};
}

// A store opened read-only is opened again at each save, so that it is written as soon as the
// file may be written again. The old connection goes first: the system shares one open file among
// a process's connections, and a read-only one would keep the new one from writing.
bool KeyValueStore::reopenWritable(std::string& why) {
    _db.reset();
    // The shared-memory index made while the file was read-only was given the file's permissions
    // then; it would keep the file read-only for us after the file itself can be written again.
    const std::filesystem::path index = withSuffix(_file, "-shm");
    if (::access(_file.c_str(), W_OK) == 0 && ::access(index.c_str(), F_OK) == 0 &&
        ::access(index.c_str(), W_OK) != 0) {
        std::error_code ec;
        std::filesystem::permissions(index, std::filesystem::status(_file, ec).permissions(), ec);
    }
    why = "the file cannot be written";
    // The first connection after a read-only one may still find the journal index read-only;
    // SQLite sets it right for the next one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenFailure failure;
        _db.reset();
        _db = openConnection(_file.string(), false, false, failure);
        if (!_db) {
            why = failure.message;
            return false;
        }
        if (_db->readOnly) return false;
        sqlite3* db = _db->db.get();
        if (run(db, _db->begin.get()) == SQLITE_DONE) {
            run(db, _db->rollback.get());
            return true;
        }
    }
    return false;
}

StoreWriter::Outcome KeyValueStore::writeChanges(const StoreChanges& changes) {
    if (std::string why; (!_db || _db->readOnly) && !reopenWritable(why))
        return {false, _db ? SQLITE_READONLY : SQLITE_CANTOPEN, "opening it for writing", why};
    sqlite3* db = _db->db.get();
    std::string error;
    auto failed = [&](int code, const std::string& step) {
        if (!sqlite3_get_autocommit(db)) run(db, _db->rollback.get());
        return StoreWriter::Outcome{false, code, step, error};
    };
    if (int rc = run(db, _db->begin.get(), &error); rc != SQLITE_DONE) return failed(rc, "starting the transaction");
    for (const auto& [key, value] : changes.values) {
        sqlite3_stmt* s = value ? _db->upsert.get() : _db->remove.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) bindValue(s, 2, *value);
        if (int rc = run(db, s, &error); rc != SQLITE_DONE) return failed(rc, "writing \"" + key + "\"");
    }
    for (const auto& [seq, line] : changes.outbox) {
        sqlite3_stmt* s = _db->outboxAdd.get();
        // Unnumbered: the file gives the next number.
        if (seq > 0) sqlite3_bind_int64(s, 1, seq);
        else sqlite3_bind_null(s, 1);
        sqlite3_bind_text(s, 2, line.data(), static_cast<int>(line.size()), SQLITE_STATIC);
        if (int rc = run(db, s, &error); rc != SQLITE_DONE) return failed(rc, "writing to the outbox");
    }
    if (changes.outboxDoneUpTo > 0) {
        sqlite3_bind_int64(_db->outboxTrim.get(), 1, changes.outboxDoneUpTo);
        if (int rc = run(db, _db->outboxTrim.get(), &error); rc != SQLITE_DONE)
            return failed(rc, "clearing the outbox");
    }
    if (int rc = run(db, _db->commit.get(), &error); rc != SQLITE_DONE) return failed(rc, "committing");
    if (!_file.empty()) persistCommit();
    if (_checkpointer) _checkpointer->committed();
    return {};
}

bool KeyValueStore::commitStaged() {
    if (!hasUnsavedChanges()) return true;
    if (_writer) {
        submitStaged();
        return !_status.failing;
    }
    const StoreWriter::Outcome outcome = writeChanges(_staged);
    if (!outcome.ok) return fail(outcome.code, outcome.step, outcome.detail, _staged.values.size());
    keepSpare(_staged);
    _staged = {};
    _status = {};
    committed.invoke();
    return true;
}

namespace {

// Lays `changes` over `state`. A set given as an rvalue trades its values for the ones they
// replace, so that the room of both is kept for later saves.
template <class Changes>
void applyTo(std::map<std::string, KeyValueStore::Value, std::less<>>& state, Changes&& changes) {
    for (auto& entry : changes.values) {
        if (!entry.second) state.erase(entry.first);
        else if constexpr (std::is_rvalue_reference_v<Changes&&>) std::swap(state[entry.first], *entry.second);
        else state[entry.first] = *entry.second;
    }
}

}  // namespace

void KeyValueStore::submitStaged() {
    applyTo(_view, _staged);
    _inFlight.push_back(_staged.values.size());
    _writer->submit(std::move(_staged));
    _staged = {};
}

void KeyValueStore::deliverCommits() {
    if (!_writer) return;
    _writer->handOver();
    for (StoreWriter::Report& r : _writer->takeReports()) {
        if (!r.outcome.ok) {
            size_t kept = 0;
            for (size_t i = _inFlightFirst; i < _inFlight.size() && _announced + (i - _inFlightFirst) < r.through; ++i)
                kept += _inFlight[i];
            fail(r.outcome.code, r.outcome.step, r.outcome.detail, kept);
            continue;
        }
        // One commit covers every set up to `through` (a failed one travels with the next).
        for (auto& line : r.committed.outbox) _outboxCommitted.push_back(std::move(line));
        applyTo(_committedView, std::move(r.committed));
        keepSpare(r.committed);
        for (; _announced < r.through && _inFlightFirst < _inFlight.size(); ++_announced) ++_inFlightFirst;
        // The announced go once they are half of the list, each moving the rest once at most.
        if (_inFlightFirst * 2 >= _inFlight.size()) {
            _inFlight.erase(_inFlight.begin(), _inFlight.begin() + static_cast<std::ptrdiff_t>(_inFlightFirst));
            _inFlightFirst = 0;
        }
        _status = {};
        committed.invoke();
    }
}

void KeyValueStore::flush() {
    if (_writer) _writer->drain();
    deliverCommits();
}

// The writer thread owns the connection from here on: what reads need is copied to memory now.
void KeyValueStore::loadForWriter() {
    for (const std::string& key : storedKeys())
        if (auto v = stored(key)) _view.emplace(key, std::move(*v));
    _committedView = _view;
    _outboxCommitted = outboxAfter(0);
    // Numbers are never given twice, even after the lines that had them were cleared.
    std::string last;
    if (queryText(_db->db.get(), "SELECT seq FROM sqlite_sequence WHERE name = 'outbox'", last) == SQLITE_OK &&
        !last.empty())
        _nextSeq = std::stoll(last) + 1;
    if (!_outboxCommitted.empty()) _nextSeq = std::max(_nextSeq, _outboxCommitted.back().first + 1);
    _writer = std::make_unique<StoreWriter>([this](const StoreChanges& changes) { return writeChanges(changes); });
}

bool KeyValueStore::endScope() {
    if (--_scopeDepth > 0 || !_saveRequested) return true;
    const bool saved = commitStaged();
    // A failed commit is owed to the next save, which commits everything still staged.
    _saveRequested = !saved;
    return saved;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : _store(store) { ++_store._scopeDepth; }

KeyValueStore::Transaction::~Transaction() { commit(); }

bool KeyValueStore::Transaction::commit() {
    if (!_open) return true;
    _open = false;
    return _store.endScope();
}

}  // namespace velmora
