#pragma once
// Keeps a stored value that could not be used, byte for byte, under a key of its own before the
// game overwrites it: `<key><suffix>-<UTC time>`, with a counter when that key is taken.
//
//   const std::string backup = keepAside(store, "lenght", ".unreadable");   // "lenght.unreadable-20261224-041030"
//   Debug::logWarning(rt, "\"lenght\" holds no level; it is kept under \"" + backup + "\"");

#include <string>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/TimeStamp.h"

namespace velmora {

// Copies the value under `key` to its backup key, saves, and returns that key.
inline std::string keepAside(KeyValueStore& store, const std::string& key, const std::string& suffix) {
    const std::string base = key + suffix + "-" + utcStamp();
    std::string backup = base;
    for (int n = 2; store.hasKey(backup); ++n) backup = base + "-" + std::to_string(n);
    store.copyValue(key, backup);
    store.save();
    return backup;
}

}  // namespace velmora
