#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/storage/BrowserStorage.h"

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

void report(const std::string& warning, std::vector<std::string>* warnings) {
    if (warnings) warnings->push_back(warning);
    else if (Runtime::hasCurrent()) Runtime::current().log().warning(warning);
    else std::fprintf(stderr, "[warning] %s\n", warning.c_str());
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// `<file>.broken-<UTC time>`, with a counter when that name (or its journals) is taken.
std::filesystem::path brokenName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::filesystem::path base = withSuffix(file, std::string(".broken-") + stamp);
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(candidate, ec) || std::filesystem::exists(withSuffix(candidate, "-wal"), ec) ||
                    std::filesystem::exists(withSuffix(candidate, "-shm"), ec);
         ++n)
        candidate = withSuffix(base, "-" + std::to_string(n));
    return candidate;
}

// Moves the database and its journal files under `target` so that the fresh store does not replay
// a journal that belongs to the broken one.
void moveAside(const std::filesystem::path& file, const std::filesystem::path& target) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = withSuffix(file, suffix);
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, withSuffix(target, suffix), ec);
        if (ec)
            throw StorageError("The store " + file.string() + " cannot be read and could not be moved aside to " +
                               withSuffix(target, suffix).string() + ": " + ec.message());
    }
}

}  // namespace

struct KeyValueStore::Connection {
    Database db;
    Statement select, upsert, remove, begin, commit, rollback;
};

namespace {

std::unique_ptr<KeyValueStore::Connection> openConnection(const std::string& name, bool inMemory,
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
    sqlite3_busy_timeout(db, KeyValueStore::BUSY_TIMEOUT_MS);

    // Look before changing anything, so that a file that is moved aside keeps its exact bytes.
    std::string check;
    rc = queryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot check the database");
    if (check != "ok") return fail(SQLITE_CORRUPT, "the database is damaged", check);
    std::string tables, ours;
    rc = queryText(db, "SELECT count(*) FROM sqlite_schema", tables);
    if (rc == SQLITE_OK) rc = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", ours);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot read the database's tables");
    if (tables != "0" && ours != "1")
        return fail(SQLITE_NOTADB, "the database is not a key-value store", "it has no table of entries");
    if (ours == "1") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM entries LIMIT 0", -1, &probe, nullptr);
        Statement probeOwner(probe);
        if (rc != SQLITE_OK) return fail(SQLITE_NOTADB, "the database is not a key-value store", sqlite3_errmsg(db));
    }

    if (!inMemory) {
        std::string mode;
        const std::string cannot = std::string("cannot switch to the ") + STORE_JOURNAL_NAME + " journal";
        rc = queryText(db, (std::string("PRAGMA journal_mode=") + STORE_JOURNAL_MODE).c_str(), mode);
        if (rc != SQLITE_OK) return sqliteFail(rc, cannot);
        if (mode != STORE_JOURNAL_MODE) return fail(SQLITE_CANTOPEN, cannot, "mode " + mode);
    }
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot set full synchronous commits");
    rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFail(rc, "cannot create the table of entries");

    const std::pair<Statement*, const char*> statements[] = {
        {&c->select, "SELECT value FROM entries WHERE key = ?1"},
        {&c->upsert, "REPLACE INTO entries(key, value) VALUES(?1, ?2)"},
        {&c->remove, "DELETE FROM entries WHERE key = ?1"},
        {&c->begin, "BEGIN IMMEDIATE"},
        {&c->commit, "COMMIT"},
        {&c->rollback, "ROLLBACK"},
    };
    for (auto [slot, sql] : statements) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        slot->reset(s);
        if (rc != SQLITE_OK) return sqliteFail(rc, "cannot prepare the store's statements");
    }
    return c;
}

}  // namespace

KeyValueStore::KeyValueStore(Passkey, std::unique_ptr<Connection> connection, std::filesystem::path file)
    : _db(std::move(connection)), _file(std::move(file)) {}

KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::openMemory() {
    OpenFailure failure;
    auto connection = openConnection(":memory:", true, failure);
    if (!connection) throw StorageError("Cannot open a memory store: " + failure.message);
    return std::make_unique<KeyValueStore>(Passkey{}, std::move(connection), std::filesystem::path());
}

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::filesystem::path& file,
                                                       std::vector<std::string>* warnings) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            throw StorageError("Cannot create the directory " + file.parent_path().string() + " for the store: " +
                               ec.message());
    }
    OpenFailure failure;
    auto connection = openConnection(file.string(), false, failure);
    if (!connection && failure.fileIsBroken) {
        const std::filesystem::path target = brokenName(file);
        moveAside(file, target);
        report("The store " + file.string() + " could not be read (" + failure.message + "); it was moved to " +
                   target.string() + " and a fresh store was started",
               warnings);
        connection = openConnection(file.string(), false, failure);
    }
    if (!connection) throw StorageError("Cannot open the store " + file.string() + ": " + failure.message);
    return std::make_unique<KeyValueStore>(Passkey{}, std::move(connection), file);
}

std::optional<KeyValueStore::Value> KeyValueStore::read(const std::string& key) const {
    if (auto it = _staged.find(key); it != _staged.end()) {
        if (!it->second) return std::nullopt;
        return *it->second;
    }
    sqlite3* db = _db->db.get();
    sqlite3_stmt* s = _db->select.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> result;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 0);
            // A number too large for an int (written by something else) reads as no usable value.
            result = v >= INT_MIN && v <= INT_MAX ? Value(static_cast<int>(v)) : Value(std::monostate{});
        } else if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            result = Value(std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))));
        } else {
            result = Value(std::monostate{});
        }
    }
    const std::string error = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Reporting a failed read as a missing key could make a caller overwrite what is stored.
    if (!error.empty())
        throw StorageError("Reading \"" + key + "\" from " + (_file.empty() ? "the memory store" : _file.string()) +
                           " failed: " + error);
    return result;
}

bool KeyValueStore::hasKey(const std::string& key) const { return read(key).has_value(); }

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    const auto v = read(key);
    const int* i = v ? std::get_if<int>(&*v) : nullptr;
    return i ? *i : fallback;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    const auto v = read(key);
    const std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : fallback;
}

void KeyValueStore::setInt(const std::string& key, int value) { _staged[key] = Value(value); }

void KeyValueStore::setString(const std::string& key, const std::string& value) { _staged[key] = Value(value); }

void KeyValueStore::deleteKey(const std::string& key) { _staged[key] = std::nullopt; }

void KeyValueStore::save() {
    if (_scopeDepth > 0) {
        _saveRequested = true;
        return;
    }
    commitStaged();
}

void KeyValueStore::commitStaged() {
    if (_staged.empty()) return;
    sqlite3* db = _db->db.get();
    std::string error;
    auto failed = [&](const char* step) {
        if (!sqlite3_get_autocommit(db)) run(db, _db->rollback.get());
        throw StorageError("Saving " + (_file.empty() ? std::string("the memory store") : _file.string()) +
                           " failed while " + step + " (" + error + "); " + std::to_string(_staged.size()) +
                           " change(s) are kept in memory, not saved");
    };
    if (run(db, _db->begin.get(), &error) != SQLITE_DONE) failed("starting the transaction");
    for (const auto& [key, value] : _staged) {
        sqlite3_stmt* s = value ? _db->upsert.get() : _db->remove.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (const int* i = std::get_if<int>(&*value)) sqlite3_bind_int(s, 2, *i);
            else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (run(db, s, &error) != SQLITE_DONE) failed(("writing \"" + key + "\"").c_str());
    }
    if (run(db, _db->commit.get(), &error) != SQLITE_DONE) failed("committing");
    _staged.clear();
    if (!_file.empty()) persistCommit();
}

void KeyValueStore::endScope() {
    if (--_scopeDepth > 0 || !_saveRequested) return;
    commitStaged();
    _saveRequested = false;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : _store(store) { ++_store._scopeDepth; }

KeyValueStore::Transaction::~Transaction() {
    if (!_open) return;
    try {
        commit();
    } catch (const StorageError& e) {
        report(e.what(), nullptr);
    }
}

void KeyValueStore::Transaction::commit() {
    if (!_open) return;
    _open = false;
    _store.endScope();
}

}  // namespace velmora
