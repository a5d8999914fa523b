/*
 * Opens the path without waiting, checks type and size on the open descriptor, so that the file
 * checked is the file read, and then reads up to the size found.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

bool isRegularFile(int fd) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, size_t limit, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = file.string() + " is not a plain file";
        return std::nullopt;
    }
    // A file of exactly `limit` bytes is accepted; the check precedes the allocation below.
    if (static_cast<size_t>(st.st_size) > limit) {
        ::close(fd);
        error = file.string() + " holds " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(limit) + " allowed";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        // One read may return fewer bytes than asked, so each continues at `done`.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is built before close, which may change errno.
            error = file.string() + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        // The file ended early, having shrunk since the size was taken; the resize below drops the
        // unfilled tail.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

}  // namespace velmora
