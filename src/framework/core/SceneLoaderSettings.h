#pragma once
// The level settings asset ("SceneLoader/SceneLoaderSettings"): the level scenes in play order
// and the number reported while a test scene is played. Loaded once and shared, so an in-memory
// edit of `levelScenes` is seen by the loader's next load; nothing is written back.
//
//   { "fakeLevelNumber": 99, "levelScenes": ["Level 1", "Level 2"] }

#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/SettingsAsset.h"

namespace RoruzaVIRovudarodizor::Core {

class SceneLoaderSettings : public velmora::SettingsAsset {
public:
    // Level number reported while the test-scene switch is on.
    int fakeLevelNumber = 99;
    // Names of the level scenes, in play order.
    std::vector<std::string> levelScenes;
    // The start scene's name; the running game does not read it.
    std::string startScene;
    // Not read by the running game.
    std::string playSceneName;
    // Not read by the running game.
    std::string playScenePath;
    // Not read by the running game.
    bool isLevelScene = false;

    static void describe(velmora::Fields<SceneLoaderSettings>& f);
};

}  // namespace RoruzaVIRovudarodizor::Core
