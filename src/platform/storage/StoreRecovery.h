#pragma once
// What a store's files hold before SQLite touches them, and a database rebuilt from them when the
// main file is damaged: every page the write-ahead journal committed, over the main file's pages,
// under a mended header. A kill can leave the latest progress only in the journal; a damaged main
// file must not take it along.
//
//   StoreFiles found = readStoreFiles(file);                 // before anything opens the file
//   if (std::string fault = headerFault(found); !fault.empty()) ...set aside, then:
//   if (auto image = rebuildFromJournal(found)) writeFileBytes(file, *image);

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The bytes of the main file and its journals as found; none where a file is missing.
struct StoreFiles {
    std::optional<std::string> main, wal, shm;
};

// Reads the three files (regular files only); throws StorageError when one exists but cannot be
// read (a directory, a FIFO, no permission), naming it.
StoreFiles readStoreFiles(const std::filesystem::path& file);

// Why the main file cannot be opened as it stands, judged from its bytes alone, or empty: a header
// that is not SQLite's (or asks for a newer format, which SQLite would open read-only), a file
// that ends inside a page, or an empty main file beside a journal (SQLite would start afresh and
// drop the journal).
std::string headerFault(const StoreFiles& found);

// A database image of the committed state: the main file's pages with the journal's committed
// frames over them (the journal's last commit sets the size), page 1's header mended. None when
// neither file gives a page size or a first page.
std::optional<std::string> rebuildFromJournal(const StoreFiles& found);

// Writes `bytes` to `file` (replacing it); false when it could not be written whole.
bool writeFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace velmora
