#pragma once
// Where a store's commits become durable. Natively that is the database file itself, kept with a
// write-ahead journal. In the browser the file lives in memory and the browser's storage holds the
// copy that survives: shared memory for a write-ahead journal does not exist there, so the store
// uses a rollback journal, and after each commit the page is asked to write its files back (the
// write completes asynchronously; the commit is durable from then on).
//
//   sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + STORE_JOURNAL_MODE).c_str(), ...);
//   ... COMMIT ...
//   persistCommit();

namespace velmora {

#ifdef __EMSCRIPTEN__
inline constexpr const char* STORE_JOURNAL_MODE = "delete";
inline constexpr const char* STORE_JOURNAL_NAME = "rollback";
#else
inline constexpr const char* STORE_JOURNAL_MODE = "wal";
inline constexpr const char* STORE_JOURNAL_NAME = "write-ahead";
#endif

// Makes a commit to a store file durable beyond the process: nothing natively (the commit already
// is); in the browser, starts the write-back of the files to the browser's storage.
void persistCommit();

}  // namespace velmora
