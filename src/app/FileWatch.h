#pragma once
// Watches a few files by polling: each file's device, inode, size and modification time are kept,
// and a change of any of them (a save in place, an editor replacing the file, the file removed or
// created) counts as a change.
//
//   FileWatch watch;
//   watch.watch({"assets/Scenes/Level 1.json"});
//   if (watch.changed()) reload();     // true once per change

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora::app {

class FileWatch {
public:
    // Watches exactly these files from now on, as they are now.
    void watch(std::vector<std::filesystem::path> files);
    const std::vector<std::filesystem::path>& files() const { return _files; }
    // Whether any watched file differs from when it was last seen; the new state is kept.
    bool changed();

private:
    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0;   // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::filesystem::path& file);

    std::vector<std::filesystem::path> _files;
    std::vector<Stamp> _stamps;
};

}  // namespace velmora::app
