#pragma once
// Reads a file that must be a plain file of bounded size: a FIFO, a device or a link to one never
// blocks the game or fills its memory, and a file past the limit is refused with its size named.
//
//   std::string error;
//   auto text = readRegularFile("run.replay", 64u << 20, error);
//   if (!text) fail(error);   // "run.replay is not a plain file"

#include <filesystem>
#include <optional>
#include <string>

namespace velmora {

// The whole file, or none with `error` saying why (missing, not a plain file, larger than
// `limit` bytes, unreadable).
std::optional<std::string> readRegularFile(const std::filesystem::path& file, size_t limit, std::string& error);

// Whether `fd` is open on a plain file.
bool isRegularFile(int fd);

}  // namespace velmora
