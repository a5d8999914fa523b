#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/KeyValueStore.h"

using namespace velmora;

namespace {

// A directory of its own under the system's temporary directory, removed at the end.
class BenchDir {
public:
    BenchDir()
        : _path(std::filesystem::temp_directory_path() / ("velmora-storage-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_path);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

const std::string PAYLOAD(60, 'r');

}  // namespace

// One saved change: a 60-byte string set and committed (WAL, synchronous=FULL).
static void BM_StoreSave(benchmark::State& state) {
    BenchDir dir;
    auto store = KeyValueStore::openFile(dir.path() / "velmora.db");
    for (auto _ : state) {
        store->setString("BriskenSaves", PAYLOAD);
        store->save();
    }
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

// The floor: the same 60 bytes written to a file in the same directory and forced to disk.
static void BM_RawFsync(benchmark::State& state) {
    BenchDir dir;
    const auto file = dir.path() / "raw.bin";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot create the file");
        return;
    }
    for (auto _ : state) {
        if (::pwrite(fd, PAYLOAD.data(), PAYLOAD.size(), 0) != static_cast<ssize_t>(PAYLOAD.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_RawFsync)->Unit(benchmark::kMicrosecond);
