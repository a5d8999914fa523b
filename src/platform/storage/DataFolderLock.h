#pragma once
// One game per data directory: the first launch holds an advisory lock on LOCK_FILE_NAME there
// for as long as it runs, and a second launch on the same directory is refused before it reads
// or writes anything. The system drops the lock with the process, however it ends (a kill -9
// included), so a crashed game never leaves the directory locked.
//
//   auto lock = DataFolderLock::take(data);   // throws DataFolderInUse while another game runs
//   auto store = KeyValueStore::openFile(data / STORE_FILE_NAME);
//
// The browser keeps one page per storage itself; there the lock is taken without a file.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"

namespace velmora {

// The name of the lock file inside the data directory.
inline constexpr const char* LOCK_FILE_NAME = "velmora.lock";

// Another process holds the data directory's lock.
struct DataFolderInUse : StorageError {
    using StorageError::StorageError;
};

class DataFolderLock {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Takes the lock of `directory` (which exists). Throws DataFolderInUse while another process
    // holds it. A lock file that cannot be made or opened (a read-only directory) gives no lock
    // and a warning in `warnings`: a game that cannot write there cannot overwrite another's
    // progress either.
    static std::unique_ptr<DataFolderLock> take(const std::filesystem::path& directory,
                                                std::vector<std::string>* warnings = nullptr);

    DataFolderLock(Passkey, int fd);
    // Releases the lock; the lock file stays (removing it would race a launch opening it).
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int _fd = -1;   // -1: no file (the browser, or a directory that cannot hold one)
};

}  // namespace velmora
