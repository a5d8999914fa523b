/*
 * Puts a SQLite VFS in front of the default one and injects read-only and disk-full faults per
 * database file. Constructing FaultyFiles registers it as the default, after which SQLite calls
 * open for each file. open places a File header before the real file object in one block, and
 * FILE_METHODS forwards later calls to that object, with fileWrite asking faultOf first. Tests
 * change the fault map through set while SQLite may be calling in from other threads, so both
 * sides take the mutex.
 */
#include "platform/storage/FaultyFiles.h"

#include <cstring>

namespace velmora::test {
namespace {

// The header of the block that SQLite allocates per file. base must stay the first member, because
// SQLite hands back sqlite3_file pointers that are cast to File. real points into the same block
// and is never freed separately.
struct File {
    sqlite3_file base;
    FaultyFiles* owner;
    const char* name;   // SQLite keeps it valid until the file is closed
    sqlite3_file* real;
};
// Rounded up to a multiple of 16 to keep the real file object behind it aligned: 32 bytes stay 32,
// 40 would become 48.
constexpr int FILE_HEADER = (sizeof(File) + 15) / 16 * 16;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
FaultyFiles& ownerOf(sqlite3_vfs* vfs) { return *static_cast<FaultyFiles*>(vfs->pAppData); }
sqlite3_vfs* realVfs(sqlite3_vfs* vfs) { return ownerOf(vfs).real(); }

// The fault is looked up at each write, so a set() on an open file takes effect with the next one.
// Journals are included, since a commit may write there before it touches the database file.
// ReadOnly has no effect here; open deals with it.
int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    File& file = *reinterpret_cast<File*>(f);
    if (file.owner->faultOf(file.name, true) == FaultyFiles::Fault::Full) {
        file.owner->countRefusal();
        return SQLITE_FULL;
    }
    return file.real->pMethods->xWrite(file.real, data, amount, offset);
}

int fileClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

// The initialisers are positional and must keep the order of sqlite3_io_methods. Version 3
// announces the shared-memory calls, which write-ahead logging needs, and xFetch and xUnfetch for
// memory mapping, so the real file has to provide them as well.
const sqlite3_io_methods FILE_METHODS = {
    3,
    fileClose,
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
    },
    fileWrite,
    [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
    [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
    [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
    [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    },
    [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
    [](sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), offset, p); },
};

int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File& file = *reinterpret_cast<File*>(f);
    file.owner = &ownerOf(vfs);
    file.name = name;
    file.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + FILE_HEADER);
    // SQLite may call xClose even after a failed open if pMethods is set, so it stays null until
    // the real open has succeeded.
    file.base.pMethods = nullptr;
    // What the system does for a write-protected file: open it for reading, say so, no error.
    const bool readOnly = name && (flags & SQLITE_OPEN_MAIN_DB) &&
                          file.owner->faultOf(name, false) == FaultyFiles::Fault::ReadOnly;
    // CREATE has to go together with READWRITE, as SQLite allows it only in that combination. The
    // real open reports the reduced flags through outFlags, which is how SQLite learns that the
    // file is read-only.
    if (readOnly) flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = realVfs(vfs)->xOpen(realVfs(vfs), name, file.real, flags, outFlags);
    if (rc == SQLITE_OK) file.base.pMethods = &FILE_METHODS;
    return rc;
}

}  // namespace

// The lookup of the default VFS has to come before the registration at the end; afterwards it
// would return this object, and the calls would forward to themselves.
FaultyFiles::FaultyFiles() : _real(sqlite3_vfs_find(nullptr)) {
    _vfs.iVersion = 3;
    // SQLite allocates this many bytes per file, so it must cover the header and the real file
    // object behind it.
    _vfs.szOsFile = FILE_HEADER + _real->szOsFile;
    _vfs.mxPathname = _real->mxPathname;
    _vfs.zName = "velmora-faulty-files";
    // The callbacks capture nothing and find their instance through this pointer, in ownerOf.
    _vfs.pAppData = this;
    _vfs.xOpen = open;
    _vfs.xDelete = [](sqlite3_vfs* v, const char* n, int sync) { return realVfs(v)->xDelete(realVfs(v), n, sync); };
    _vfs.xAccess = [](sqlite3_vfs* v, const char* n, int flags, int* out) {
        return realVfs(v)->xAccess(realVfs(v), n, flags, out);
    };
    _vfs.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
        return realVfs(v)->xFullPathname(realVfs(v), n, size, out);
    };
    _vfs.xDlOpen = [](sqlite3_vfs* v, const char* n) { return realVfs(v)->xDlOpen(realVfs(v), n); };
    _vfs.xDlError = [](sqlite3_vfs* v, int size, char* out) { realVfs(v)->xDlError(realVfs(v), size, out); };
    _vfs.xDlSym = [](sqlite3_vfs* v, void* h, const char* sym) { return realVfs(v)->xDlSym(realVfs(v), h, sym); };
    _vfs.xDlClose = [](sqlite3_vfs* v, void* h) { realVfs(v)->xDlClose(realVfs(v), h); };
    _vfs.xRandomness = [](sqlite3_vfs* v, int n, char* out) { return realVfs(v)->xRandomness(realVfs(v), n, out); };
    _vfs.xSleep = [](sqlite3_vfs* v, int us) { return realVfs(v)->xSleep(realVfs(v), us); };
    _vfs.xCurrentTime = [](sqlite3_vfs* v, double* out) { return realVfs(v)->xCurrentTime(realVfs(v), out); };
    _vfs.xGetLastError = [](sqlite3_vfs* v, int n, char* out) { return realVfs(v)->xGetLastError(realVfs(v), n, out); };
    _vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
        return realVfs(v)->xCurrentTimeInt64(realVfs(v), out);
    };
    _vfs.xSetSystemCall = [](sqlite3_vfs* v, const char* n, sqlite3_syscall_ptr p) {
        return realVfs(v)->xSetSystemCall(realVfs(v), n, p);
    };
    _vfs.xGetSystemCall = [](sqlite3_vfs* v, const char* n) { return realVfs(v)->xGetSystemCall(realVfs(v), n); };
    _vfs.xNextSystemCall = [](sqlite3_vfs* v, const char* n) { return realVfs(v)->xNextSystemCall(realVfs(v), n); };
    // The 1 makes this the default, so connections opened without naming a VFS pass through it.
    // SQLite keeps the pointer, so _vfs must not move while it is registered.
    sqlite3_vfs_register(&_vfs, 1);
}

FaultyFiles& FaultyFiles::installed() {
    static FaultyFiles instance;
    return instance;
}

// Takes _vfs out of SQLite's list before its memory goes away, then makes the real layer the
// default again.
FaultyFiles::~FaultyFiles() {
    sqlite3_vfs_unregister(&_vfs);
    sqlite3_vfs_register(_real, 1);
}

void FaultyFiles::set(const std::filesystem::path& databaseFile, Fault fault) {
    // faultOf compares plain strings with the full path SQLite passes to open, so the key needs
    // the same form: /tmp/a/../b.db is stored as /tmp/b.db.
    const std::string key = std::filesystem::absolute(databaseFile).lexically_normal().string();
    std::lock_guard<std::mutex> lock(_mutex);
    if (fault == Fault::None) _faults.erase(key);
    else _faults[key] = fault;
}

FaultyFiles::Fault FaultyFiles::faultOf(const char* fileName, bool withJournals) const {
    const std::string name = fileName;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [file, fault] : _faults) {
        if (name == file) return fault;
        // SQLite names journals after the database plus a suffix that starts with '-'. For
        // velmora.db this matches velmora.db-wal and velmora.db-journal, but not velmora.db2.
        if (withJournals && name.size() > file.size() && name.compare(0, file.size(), file) == 0 &&
            name[file.size()] == '-')
            return fault;
    }
    return Fault::None;
}

}  // namespace velmora::test
