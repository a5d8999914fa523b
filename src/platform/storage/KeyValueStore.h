#pragma once
// Persistent key-value store of integers and strings, kept in an SQLite database.
//
// A key holds one value of one type: setting an int over a string (or the other way round)
// replaces it, and reading a key as the wrong type gives the fallback. Sets and deletes are staged
// in memory and reads see them at once; `save()` commits everything staged in one transaction
// (WAL journal, synchronous=FULL), so a change that was saved survives a crash or a power cut,
// while a change that was never saved is lost when the game ends or crashes.
//
// A `Transaction` scope groups several saves into one commit: inside it `save()` only asks for a
// commit, which happens once when the outermost scope ends. Several games may open the same file;
// each waits for the other's commit (up to BUSY_TIMEOUT_MS) instead of failing.
//
//   auto store = KeyValueStore::openFile(dataDirectory(std::nullopt) / STORE_FILE_NAME, &warnings);
//   {
//       KeyValueStore::Transaction purchase(*store);
//       store->setInt("coins", coins - price);
//       store->save();                          // only asks for a commit
//       store->setString("ELASTIC_3", "ELASTIC_3");
//       store->save();
//   }                                           // both committed here, together
//   int length = store->getInt("lenght");

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

// A store that could not be opened or a commit that failed; the text says which file and why.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class KeyValueStore {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    class Transaction;

    // How long an open or a commit waits for another game's commit on the same file.
    static constexpr int BUSY_TIMEOUT_MS = 5000;

    // A store that lives only as long as the object (tests, and games without a data directory).
    static std::unique_ptr<KeyValueStore> openMemory();
    // Opens (or creates, with its parent directories) the database `file`. A file that is not a
    // database, or one SQLite finds damaged, is moved aside to `<file>.broken-<UTC time>` (with its
    // journal files) and a fresh store starts; the warning names both files and goes to `warnings`
    // when given, else to the current runtime's log. Throws StorageError when the file cannot be
    // opened at all (no permission, a directory, another game holding it past the busy timeout).
    static std::unique_ptr<KeyValueStore> openFile(const std::filesystem::path& file,
                                                   std::vector<std::string>* warnings = nullptr);

    struct Connection;
    KeyValueStore(Passkey, std::unique_ptr<Connection> connection, std::filesystem::path file);
    // Closes the database; changes that were not saved are dropped.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(const std::string& key) const;
    // The int under `key`, or `fallback` when the key is missing or holds a string.
    int getInt(const std::string& key, int fallback = 0) const;
    // The string under `key`, or `fallback` when the key is missing or holds an int.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    // Commits every staged change in one transaction, or inside a Transaction scope asks for a
    // commit at the scope's end. Throws StorageError when the commit fails (disk full, read-only
    // file); the changes then stay staged and the next save tries again.
    void save();

    // Every key holding an int or a string, staged changes included, by key (a recording starts
    // from them). Throws StorageError when the file cannot be read.
    std::map<std::string, std::variant<int, std::string>> contents() const;

    // Whether sets or deletes wait for a commit.
    bool hasUnsavedChanges() const { return !_staged.empty(); }
    // The database file; empty for a memory store.
    const std::filesystem::path& file() const { return _file; }

private:
    // An int, a string, or a stored value of another kind (written by something else).
    using Value = std::variant<std::monostate, int, std::string>;

    // The staged value, else the stored one; none when the key is missing.
    std::optional<Value> read(const std::string& key) const;
    void commitStaged();
    void endScope();

    std::unique_ptr<Connection> _db;
    std::filesystem::path _file;
    std::map<std::string, std::optional<Value>, std::less<>> _staged;  // none: deleted
    int _scopeDepth = 0;
    bool _saveRequested = false;
};

// One commit for every save made while it lives (nested scopes commit at the outermost end).
// A scope must end before its store is destroyed.
class KeyValueStore::Transaction {
public:
    explicit Transaction(KeyValueStore& store);
    // Ends the scope if commit() was not called; a failed commit is logged as a warning and the
    // changes stay staged for the next save.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends the scope now; throws StorageError when the commit fails (changes stay staged).
    void commit();

private:
    KeyValueStore& _store;
    bool _open = true;
};

}  // namespace velmora
