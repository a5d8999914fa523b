#include "platform/storage/KeyValueStore.h"

namespace velmora {

std::unique_ptr<KeyValueStore> KeyValueStore::openMemory() { return std::make_unique<KeyValueStore>(); }
int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto it = _ints.find(key);
    return it == _ints.end() ? fallback : it->second;
}
std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = _strings.find(key);
    return it == _strings.end() ? fallback : it->second;
}

}  // namespace velmora
