#pragma once
// Where the game keeps what lasts between launches: the store file STORE_FILE_NAME ("velmora.db")
// and anything else a service writes for the user.
//
// The directory is the `--data-dir` value when one is given, else `$XDG_DATA_HOME/velmora`, else
// `~/.local/share/velmora`; it is created when missing.
//
//   auto store = KeyValueStore::openFile(dataDirectory(options.dataDir) / STORE_FILE_NAME, &warnings);

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The name of the store file inside the data directory.
inline constexpr const char* STORE_FILE_NAME = "velmora.db";

// The data directory, created if missing. A relative XDG_DATA_HOME is ignored, as the XDG rules
// ask. Throws StorageError when the override is empty (it would silently mean another
// directory), when no directory can be found (no HOME either) or it cannot be created.
std::filesystem::path dataDirectory(const std::optional<std::string>& override);

}  // namespace velmora
