#pragma once
// Scene files, prefabs and settings assets under the asset root.

#include <string>

namespace velmora {

class Runtime;

class Assets {
public:
    explicit Assets(Runtime& runtime) : _runtime(runtime) {}
    void setRoot(const std::string& root) { _root = root; }
    const std::string& root() const { return _root; }
    // Forgets the loaded settings assets (a new launch).
    void clear() {}

private:
    Runtime& _runtime;
    std::string _root = "assets";
};

}  // namespace velmora
