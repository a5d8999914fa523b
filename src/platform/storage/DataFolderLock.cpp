/*
 * Holds an exclusive flock on a file in the data directory through one open descriptor. The take
 * method opens and checks the file, then tries the lock without waiting; the object it returns
 * owns the descriptor, and closing that in the destructor gives the lock up.
 */
#include "platform/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velmora {

DataFolderLock::DataFolderLock(Passkey, int fd) : _fd(fd) {}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::filesystem::path& directory,
                                                     std::vector<std::string>* warnings) {
#ifdef __EMSCRIPTEN__
    (void)directory;
    (void)warnings;
    return std::make_unique<DataFolderLock>(Passkey{}, -1);
#else
    const std::filesystem::path file = directory / LOCK_FILE_NAME;
    // Only a regular file is locked: a FIFO would block the open, a link could point anywhere.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // flock works on a read-only descriptor too, so an existing lock file that may not be written
    // still keeps a second game out.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st{};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        // A successful fstat sets no errno when the file is merely of the wrong kind, and the
        // warning below prints errno.
        errno = EINVAL;
    }
    if (fd < 0) {
        const std::string text = "The lock file " + file.string() + " cannot be used (" + std::strerror(errno) +
                                 "); nothing keeps a second game off this data directory";
        if (warnings) warnings->push_back(text);
        return std::make_unique<DataFolderLock>(Passkey{}, -1);
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // close may change errno, which decides the exception below.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) throw DataFolderInUse("another game holds the lock file " + file.string());
        throw StorageError("Cannot lock " + file.string() + ": " + std::strerror(error));
    }
    return std::make_unique<DataFolderLock>(Passkey{}, fd);
#endif
}

}  // namespace velmora
