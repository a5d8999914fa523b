#pragma once
// Faults of the disk under a store, injected where SQLite meets the file system: once installed
// (for the rest of the process, so no open store outlives it) it is SQLite's default file layer
// and passes everything through to the real one,
// except that a database file marked read-only opens as the system opens a write-protected file
// (read-only, silently), and writes to a file marked full (or its journals) fail as on a full disk.
// Unlike file permissions, these faults hold for every user, root included. Faults may be set
// while a store's threads write.
//
//   FaultyFiles& disk = FaultyFiles::installed();   // before the store is opened
//   disk.set(dir / "velmora.db", FaultyFiles::Fault::Full);
//   store->save();                                  // fails: "database or disk is full"
//   disk.set(dir / "velmora.db", FaultyFiles::Fault::None);

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace velmora::test {

class FaultyFiles {
public:
    enum class Fault { None, ReadOnly, Full };

    // The one instance, installed on first use. Faults are set per file, so tests that use
    // their own files never see each other's.
    static FaultyFiles& installed();
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;

    void set(const std::filesystem::path& databaseFile, Fault fault);
    // Writes refused so far because of a Full fault.
    int refusedWrites() const { return _refusedWrites; }

    // For the file layer's callbacks.
    Fault faultOf(const char* fileName, bool withJournals) const;
    sqlite3_vfs* real() const { return _real; }
    void countRefusal() { _refusedWrites.fetch_add(1); }

private:
    FaultyFiles();
    ~FaultyFiles();

    sqlite3_vfs* _real;
    sqlite3_vfs _vfs{};
    mutable std::mutex _mutex;   // guards _faults
    std::map<std::string, Fault> _faults;
    std::atomic<int> _refusedWrites = 0;
};

}  // namespace velmora::test
