#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/Runtime.h"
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

// One saved change: a 60-byte string set and committed (WAL, synchronous=NORMAL), as long as the
// caller waits for it: with the argument 1 the commit is made on the store's writer thread, as in
// the game (the time is then what save() costs the frame).
static void BM_StoreSave(benchmark::State& state) {
    BenchDir dir;
    auto store = KeyValueStore::openFile(
        dir.path() / "velmora.db", nullptr,
        state.range(0) ? KeyValueStore::CommitThread::Writer : KeyValueStore::CommitThread::Caller);
    for (auto _ : state) {
        store->setString("BriskenSaves", PAYLOAD);
        store->save();
    }
}
BENCHMARK(BM_StoreSave)->ArgName("writer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
        if (::pwrite(fd, PAYLOAD.data(), PAYLOAD.size(), 0) != static_cast<ssize_t>(PAYLOAD.size()) ||
            ::fsync(fd) != 0) {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_RawFsync)->Unit(benchmark::kMicrosecond);

namespace {

// Another program holding the write lock on `file` while it lives.
class OtherProgramLock {
public:
    explicit OtherProgramLock(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &_db);
        sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~OtherProgramLock() {
        sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
    }
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

private:
    sqlite3* _db = nullptr;
};

}  // namespace

// A frame that makes `range(0)` saves while another program holds the lock: every save fails
// after a brief wait, and the whole frame's waiting stays under a 1/60 s frame (16.7 ms).
static void BM_StoreSavesWhileLocked(benchmark::State& state) {
    Runtime rt;   // takes the store's error lines, quietly
    rt.log().setEcho(false);
    BenchDir dir;
    const auto file = dir.path() / "velmora.db";
    auto store = KeyValueStore::openFile(file);
    store->setString("BriskenSaves", PAYLOAD);
    store->save();
    OtherProgramLock lock(file);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            store->setString("BriskenSaves", PAYLOAD);
            if (store->save()) state.SkipWithError("a save succeeded although the lock was held");
        }
        // The next frame starts a fresh budget.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreSavesWhileLocked)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(20);
