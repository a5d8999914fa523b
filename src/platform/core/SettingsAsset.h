#pragma once
// A designer-made data object loaded by resource path ("SceneLoader/SceneLoaderSettings") and
// shared by everything that refers to it. Run-time edits stay in memory; nothing is written back.

#include <string>

#include "platform/core/Object.h"

namespace velmora {

class SettingsAsset : public Object {
public:
    const std::string& resourcePath() const { return _resourcePath; }

private:
    friend class Assets;
    std::string _resourcePath;
};

}  // namespace velmora
