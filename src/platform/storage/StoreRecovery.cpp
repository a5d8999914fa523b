/*
 * Salvages an SQLite database from its raw bytes, without calling SQLite. The main file, its
 * journal and the shared-memory file are read into strings; the header check tells whether the
 * main file can be used as it stands, and the rebuild lays the journal's committed pages over the
 * main file's to give one image that needs no journal. A missing file is nullopt, kept apart from
 * an empty one. No state is shared between the functions, and nothing on disk changes until bytes
 * are written out.
 */
#include "platform/storage/StoreRecovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/storage/KeyValueStore.h"

namespace velmora {

namespace {

constexpr size_t HEADER_SIZE = 100;
constexpr char MAGIC[] = "SQLite format 3";   // with its terminating zero: 16 bytes
constexpr size_t WAL_HEADER = 32;
constexpr size_t FRAME_HEADER = 24;
// The low bit is clear here because committedPages masks it off before comparing: it only picks
// the byte order of the checksum words.
constexpr uint32_t WAL_MAGIC = 0x377f0682;

uint32_t bigEndian32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

void putBigEndian32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xff);
}

// A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
// 992.
bool validPageSize(uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The page size the main file's header names; 0 when it names none.
uint32_t mainPageSize(const std::string& main) {
    if (main.size() < HEADER_SIZE) return 0;
    const uint32_t raw = (uint32_t(uint8_t(main[16])) << 8) | uint8_t(main[17]);
    // Two bytes cannot hold 65536, so the format stores it as 1.
    const uint32_t size = raw == 1 ? 65536 : raw;
    return validPageSize(size) ? size : 0;
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    // Only a regular file: a FIFO under the store's name would block the launch.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw StorageError("Cannot read " + path.string() + ": " + std::strerror(errno));
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw StorageError("Cannot read " + path.string() + ": it is not a plain file");
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // A file that shrank after fstat gives fewer bytes than its size; this cuts off the zero
    // filling.
    bytes.resize(done);
    return bytes;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// The journal's committed pages, latest first wins, and the page count of its last commit.
struct JournalPages {
    uint32_t pageSize = 0;
    uint32_t pages = 0;   // 0: no commit
    std::map<uint32_t, std::string> latest;
};

// A bad header gives pageSize 0; a good header without a complete commit gives a pageSize but
// pages 0, and rebuildFromJournal tells the two apart.
JournalPages committedPages(const std::string& wal) {
    JournalPages out;
    if (wal.size() < WAL_HEADER) return out;
    const uint32_t magic = bigEndian32(wal, 0);
    if ((magic & ~1u) != WAL_MAGIC) return out;
    const bool bigEndianSums = magic & 1;
    const uint32_t pageSize = bigEndian32(wal, 8);
    if (!validPageSize(pageSize)) return out;
    auto word = [&](size_t at) {
        if (bigEndianSums) return bigEndian32(wal, at);
        uint32_t v;
        std::memcpy(&v, wal.data() + at, 4);
        return v;
    };
    uint32_t s0 = 0, s1 = 0;
    // The sums run on from the header through every frame and are never reset, so frames must be
    // summed in file order. Unsigned wrap-around is part of the algorithm. From zero, the words 1,
    // 2, 3, 4 give s0 = 1, s1 = 3, then s0 = 7, s1 = 14.
    auto sum = [&](size_t from, size_t length) {
        for (size_t i = from; i < from + length; i += 8) {
            s0 += word(i) + s1;
            s1 += word(i + 4) + s0;
        }
    };
    sum(0, 24);
    if (s0 != bigEndian32(wal, 24) || s1 != bigEndian32(wal, 28)) return out;
    const uint32_t salt1 = bigEndian32(wal, 16), salt2 = bigEndian32(wal, 20);
    out.pageSize = pageSize;
    std::map<uint32_t, std::string> pending;
    for (size_t at = WAL_HEADER; at + FRAME_HEADER + pageSize <= wal.size(); at += FRAME_HEADER + pageSize) {
        // SQLite reuses a journal from its start under new salts, so a frame with other salts is
        // left from an earlier round and ends the valid part.
        if (bigEndian32(wal, at + 8) != salt1 || bigEndian32(wal, at + 12) != salt2) break;
        sum(at, 8);
        sum(at + FRAME_HEADER, pageSize);
        if (s0 != bigEndian32(wal, at + 16) || s1 != bigEndian32(wal, at + 20)) break;
        const uint32_t page = bigEndian32(wal, at);
        pending[page] = wal.substr(at + FRAME_HEADER, pageSize);
        // Only a commit's last frame has a nonzero size. With frames for page 2, page 3 (size 5)
        // and page 2 again, the first two are kept, pages is 5, and the last stays in pending and
        // is dropped.
        if (const uint32_t size = bigEndian32(wal, at + 4); size != 0) {
            for (auto& [number, bytes] : pending) out.latest[number] = std::move(bytes);
            pending.clear();
            out.pages = size;
        }
    }
    return out;
}

}  // namespace

StoreFiles readStoreFiles(const std::filesystem::path& file) {
    return {readWhole(file), readWhole(withSuffix(file, "-wal")), readWhole(withSuffix(file, "-shm"))};
}

// An empty result means no fault was found in the header or length; pages further in are not
// examined.
std::string headerFault(const StoreFiles& found) {
    if (!found.main) return "";
    const std::string& main = *found.main;
    if (main.empty())
        return found.wal && !found.wal->empty()
                   ? "the main file is empty beside a journal of " + std::to_string(found.wal->size()) + " bytes"
                   : "";
    // The size test comes first because the checks below index up to byte 23.
    if (main.size() < HEADER_SIZE || std::memcmp(main.data(), MAGIC, sizeof MAGIC) != 0)
        return "the main file does not start as a database";
    const uint32_t pageSize = mainPageSize(main);
    if (pageSize == 0) return "the header names no valid page size";
    if (uint8_t(main[18]) < 1 || uint8_t(main[18]) > 2 || uint8_t(main[19]) < 1 || uint8_t(main[19]) > 2)
        return "the header's file format bytes are damaged";
    if (uint8_t(main[21]) != 64 || uint8_t(main[22]) != 32 || uint8_t(main[23]) != 32)
        return "the header's payload fractions are damaged";
    if (main.size() % pageSize != 0) return "the main file ends inside a page";
    return "";
}

std::optional<std::string> rebuildFromJournal(const StoreFiles& found) {
    const std::string main = found.main.value_or("");
    const JournalPages journal = committedPages(found.wal.value_or(""));
    const uint32_t pageSize = journal.pageSize ? journal.pageSize : mainPageSize(main);
    if (pageSize == 0) return std::nullopt;
    // Without a commit the main file's whole pages count: 10000 bytes of 4096-byte pages give 2.
    const uint32_t pages = journal.pages ? journal.pages : static_cast<uint32_t>(main.size() / pageSize);
    if (pages == 0) return std::nullopt;
    std::string image(size_t(pages) * pageSize, '\0');
    for (uint32_t page = 1; page <= pages; ++page) {
        const size_t at = size_t(page - 1) * pageSize;
        // A page found whole in neither source stays zeros, so the caller still has to try whether
        // the image reads.
        if (auto it = journal.latest.find(page); it != journal.latest.end()) image.replace(at, pageSize, it->second);
        else if (at + pageSize <= main.size()) image.replace(at, pageSize, main, at, pageSize);
    }
    // The first page's header, as SQLite writes it for a file without a journal.
    std::memcpy(image.data(), MAGIC, sizeof MAGIC);
    image[16] = char(pageSize == 65536 ? 0 : (pageSize >> 8));
    image[17] = char(pageSize == 65536 ? 1 : (pageSize & 0xff));
    // Format 1 means no write-ahead journal; 2 would make SQLite look for one.
    image[18] = image[19] = 1;
    image[21] = 64;
    image[22] = image[23] = 32;
    putBigEndian32(image, 28, pages);
    // The page count above holds only while this matches the change counter.
    putBigEndian32(image, 92, bigEndian32(image, 24));
    return image;
}

// The old content is gone once the open succeeds, so false can leave a partial file behind. A
// symbolic link as the last path component is refused.
bool writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool whole = done == bytes.size() && ::fsync(fd) == 0;
    // close comes first in the test so that the descriptor is released even when the write failed.
    return ::close(fd) == 0 && whole;
}

}  // namespace velmora
