/*
 * Turns a level index into a scene load. The constructor fetches the settings, copies the
 * test-scene choice and subscribes to the runtime's scene loads. LoadNextScene advances the index
 * through one callback and then shares LoadCurrentScene, which reads it back through the other.
 * When the runtime reports a loaded scene, OnLevelLoaded passes that on to the loader's own
 * listeners.
 */
#include "framework/core/LevelLoader.h"

#include <stdexcept>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/storage/SaturatingAdd.h"

namespace RoruzaVIRovudarodizor::Core {

LevelLoader::LevelLoader(GetLevelIndexFunction getLevelIndexFunction,
                         IncreaseLevelIndexFunction increaseLevelIndexFunction)
    : _getLevelIndexFunction(std::move(getLevelIndexFunction)),
      _increaseLevelIndexFunction(std::move(increaseLevelIndexFunction)),
      _runtime(velmora::Runtime::current()) {
    std::string reason;
    _sceneLoaderSettings = _runtime.assets().loadSettings<SceneLoaderSettings>(SETTINGS_PATH, &reason);
    if (!_sceneLoaderSettings) {
        // The fixed message below does not say whether the file is absent or broken; this does.
        velmora::Debug::logWarning(_runtime, reason);
        throw std::runtime_error("SceneLoaderSettings asset must be present in Resources folder!!!");
    }
    // The choice is copied once, so calling EnableTestScene later does not change this loader.
    if (auto* options = _runtime.findService<LevelLoaderOptions>(); options && options->testSceneIndex) {
        _loadTestScene = true;
        _testSceneIndex = *options->testSceneIndex;
    }
    // Subscribing comes last: had an earlier step thrown, no destructor would run to remove a
    // callback that holds `this`.
    _sceneLoadedToken = _runtime.sceneLoaded.add([this](velmora::Scene& scene) { OnLevelLoaded(scene); });
}

LevelLoader::~LevelLoader() { _runtime.sceneLoaded.remove(_sceneLoadedToken); }

void LevelLoader::EnableTestScene(velmora::Runtime& runtime, int index) {
    runtime.service<LevelLoaderOptions>().testSceneIndex = index;
}

void LevelLoader::LoadCurrentScene() {
    const std::vector<std::string>& scenes = _sceneLoaderSettings->levelScenes;
    if (scenes.empty()) {
        velmora::Debug::logWarning(_runtime, "List of level scenes is empty!!");
        velmora::Debug::logWarning(_runtime, "Add scenes to Resources/SceneLoader/SceneLoaderSettings");
        return;
    }
    const int count = static_cast<int>(scenes.size());
    if (_loadTestScene) {
        if (_testSceneIndex < 0 || _testSceneIndex >= count) {
            velmora::Debug::logError(_runtime, "Test scene index " + std::to_string(_testSceneIndex) +
                                                   " is outside the " + std::to_string(count) + " level scenes of " +
                                                   SETTINGS_PATH + "; nothing is loaded");
            return;
        }
        _runtime.loadScene(scenes[static_cast<size_t>(_testSceneIndex)]);
        return;
    }
    // Read anew at each load and kept for CurrentLevelNumber. With 3 scenes, index 7 gives (1 + 3)
    // % 3 = 1, and index -1 gives (-1 + 3) % 3 = 2.
    _levelIndex = _getLevelIndexFunction();
    // A damaged save could hold a negative index; it still picks a listed scene.
    const int position = (_levelIndex % count + count) % count;
    _runtime.loadScene(scenes[static_cast<size_t>(position)]);
}

void LevelLoader::LoadNextScene() {
    if (!_loadTestScene) _increaseLevelIndexFunction();
    LoadCurrentScene();
}

// The number comes from the unwrapped index, so it keeps rising after the scene list starts over:
// index 7 is level 8 even with 3 scenes.
int LevelLoader::CurrentLevelNumber() const {
    return _loadTestScene ? _sceneLoaderSettings->fakeLevelNumber : velmora::saturatingAdd(_levelIndex, 1);
}

void LevelLoader::OnLevelLoaded(velmora::Scene&) {
    if (!OnLevelLoadedEvent.empty()) OnLevelLoadedEvent.invoke();
}

}  // namespace RoruzaVIRovudarodizor::Core
