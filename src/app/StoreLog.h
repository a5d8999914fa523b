#pragma once
// A development log of what the store holds after each commit: with --store-log FILE every commit
// that reached the database appends the store's contents as one JSON line, keys in order,
// {"frame":120,"store":{"BriskenSaves":"{...}","lenght":1}}. A crash can only ever leave one of
// these states behind, so the crash test compares what a killed run left with such a log of an
// uninterrupted run from the same start.
//
//   StoreLog log(rt.store(), [&] { return frames; });
//   if (!log.open("commits.jsonl", error)) fail(error);

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/storage/KeyValueStore.h"

namespace velmora::app {

class StoreLog {
public:
    // `frame` tells the frame being played when a commit lands.
    StoreLog(KeyValueStore& store, std::function<int()> frame);
    ~StoreLog();
    StoreLog(const StoreLog&) = delete;
    StoreLog& operator=(const StoreLog&) = delete;

    // Creates (or empties) `file` and logs every commit from now on; false with `error` set when
    // the file cannot be written.
    bool open(const std::string& file, std::string& error);

private:
    void write();

    struct FileClose {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    KeyValueStore& _store;
    std::function<int()> _frame;
    std::unique_ptr<std::FILE, FileClose> _file;
    std::string _name;
    EventToken _token = 0;
};

}  // namespace velmora::app
