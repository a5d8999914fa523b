#pragma once
// Persistent key-value store of integers and strings.

#include <map>
#include <memory>
#include <string>

namespace velmora {

class KeyValueStore {
public:
    static std::unique_ptr<KeyValueStore> openMemory();
    bool hasKey(const std::string& key) const { return _ints.count(key) || _strings.count(key); }
    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value) { _strings.erase(key); _ints[key] = value; }
    void setString(const std::string& key, const std::string& value) { _ints.erase(key); _strings[key] = value; }
    void deleteKey(const std::string& key) { _ints.erase(key); _strings.erase(key); }
    void save() {}

private:
    std::map<std::string, int> _ints;
    std::map<std::string, std::string> _strings;
};

}  // namespace velmora
