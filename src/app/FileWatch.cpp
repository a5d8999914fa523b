/*
 * Detects changes by comparing a fresh stamp of each file with the one stored at the same index.
 */
#include "app/FileWatch.h"

#include <sys/stat.h>

namespace velmora::app {

FileWatch::Stamp FileWatch::stampOf(const std::filesystem::path& file) {
    struct stat st{};
    // A missing file gets the default stamp, which equals itself on later polls until the file
    // appears.
    if (::stat(file.c_str(), &st) != 0) return {};
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void FileWatch::watch(std::vector<std::filesystem::path> files) {
    _files = std::move(files);
    _stamps.clear();
    for (const auto& f : _files) _stamps.push_back(stampOf(f));
}

bool FileWatch::changed() {
    bool any = false;
    for (size_t i = 0; i < _files.size(); ++i) {
        Stamp now = stampOf(_files[i]);
        if (now == _stamps[i]) continue;
        // The loop goes on after a difference, so files changed together are reported by one call.
        _stamps[i] = now;
        any = true;
    }
    return any;
}

}  // namespace velmora::app
