#include "app/StoreLog.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace velmora::app {

StoreLog::StoreLog(KeyValueStore& store, std::function<int()> frame) : _store(store), _frame(std::move(frame)) {}

StoreLog::~StoreLog() {
    if (_token) _store.committed.remove(_token);
}

bool StoreLog::open(const std::string& file, std::string& error) {
    _file.reset(std::fopen(file.c_str(), "w"));
    if (!_file) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    _name = file;
    if (!_token) _token = _store.committed.add([this] { write(); });
    return true;
}

void StoreLog::write() {
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    // Not a structured binding: the web build's older compiler cannot capture one in a lambda.
    for (const auto& entry : _store.committedContents())
        std::visit([&store, &entry](const auto& v) { store[entry.first] = v; }, entry.second);
    const nlohmann::ordered_json line = {{"frame", _frame()}, {"store", std::move(store)}};
    // One line per commit, out of the process at once: a kill right after keeps it.
    const std::string text = line.dump() + "\n";
    if (std::fwrite(text.data(), 1, text.size(), _file.get()) != text.size() || std::fflush(_file.get()) != 0)
        std::fprintf(stderr, "velmora: --store-log: cannot write %s: %s\n", _name.c_str(), std::strerror(errno));
}

}  // namespace velmora::app
