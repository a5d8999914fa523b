/*
 * Pairs each settings member with its field name in the asset file. A member added to the class
 * needs an entry here as well to take part.
 */
#include "framework/core/SceneLoaderSettings.h"

namespace RoruzaVIRovudarodizor::Core {

void SceneLoaderSettings::describe(velmora::Fields<SceneLoaderSettings>& f) {
    f("fakeLevelNumber", &SceneLoaderSettings::fakeLevelNumber)("levelScenes", &SceneLoaderSettings::levelScenes)(
        "startScene", &SceneLoaderSettings::startScene)("playSceneName", &SceneLoaderSettings::playSceneName)(
        "playScenePath", &SceneLoaderSettings::playScenePath)("isLevelScene", &SceneLoaderSettings::isLevelScene);
}

}  // namespace RoruzaVIRovudarodizor::Core
