/*
 * Picks the directory for lasting data and makes sure it exists. The choice goes from the caller's
 * override to XDG_DATA_HOME to HOME, and the first usable one wins; creating it comes after, so a
 * failed choice touches no disk.
 */
#include "platform/storage/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "platform/storage/KeyValueStore.h"

namespace velmora {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the choice moves on to the next one.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::filesystem::path chooseDirectory(const std::optional<std::string>& override) {
    if (override && override->empty())
        throw StorageError("The data directory name is empty; name a directory, or give none to use the user's");
    if (override) return *override;
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "velmora";
    if (auto home = environment("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "velmora";
    throw StorageError("Cannot find a data directory: give --data-dir, or set XDG_DATA_HOME or HOME");
}

}  // namespace

std::filesystem::path dataDirectory(const std::optional<std::string>& override) {
    const std::filesystem::path dir = chooseDirectory(override);
    std::error_code ec;
    // The error-code overload lets a failure be thrown as StorageError with the path in it; a
    // directory that already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) throw StorageError("Cannot create the data directory " + dir.string() + ": " + ec.message());
    if (!std::filesystem::is_directory(dir, ec))
        throw StorageError("The data directory " + dir.string() + " exists but is not a directory");
    return dir;
}

}  // namespace velmora
