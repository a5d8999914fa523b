#pragma once
// Loads the level scenes named in the level settings, one after the other, wrapping around.
//
// The loader reads the saved level index through a function it is given, loads
// levelScenes[index % count] and, after every scene load, invokes OnLevelLoadedEvent. Building
// it without the settings asset fails with a clear message. A development build may switch the
// loader to one fixed test scene (the front end's --test-scene INDEX flag) before the game
// manager builds it; then every load takes that scene, the level index is never advanced and
// CurrentLevelNumber is the settings' fakeLevelNumber.
//
//   LevelLoader::EnableTestScene(runtime, 2);            // optional, before the manager wakes up
//   LevelLoader loader([&] { return save.GetLevelIndex(); }, [&] { save.IncreaseLevelIndex(); });
//   loader.OnLevelLoadedEvent.add([] { ... });
//   loader.LoadCurrentScene();

#include <functional>
#include <optional>

#include "framework/core/SceneLoaderSettings.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"

namespace RoruzaVIRovudarodizor::Core {

// Reads the saved level index.
using GetLevelIndexFunction = std::function<int()>;
// Advances the saved level index.
using IncreaseLevelIndexFunction = std::function<void()>;

// Per-runtime development options of the loader, read when a loader is built.
struct LevelLoaderOptions : velmora::Service {
    // Position in levelScenes of the scene every load takes; none in normal play.
    std::optional<int> testSceneIndex;
};

class LevelLoader {
public:
    // Resource path of the level settings asset.
    static constexpr const char* SETTINGS_PATH = "SceneLoader/SceneLoaderSettings";

    // Loads the settings (throws std::runtime_error when the asset is missing) and follows the
    // runtime's scene loads for the loader's whole life.
    LevelLoader(GetLevelIndexFunction getLevelIndexFunction, IncreaseLevelIndexFunction increaseLevelIndexFunction);
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // Makes loaders built from now on in `runtime` play levelScenes[index] only.
    static void EnableTestScene(velmora::Runtime& runtime, int index);

    // Invoked after every scene load.
    velmora::Event<> OnLevelLoadedEvent;

    // Loads the scene of the current level index (or the test scene).
    void LoadCurrentScene();
    // Advances the level index (not while a test scene is played) and loads its scene.
    void LoadNextScene();

    // The loaded level's number as the player counts it: level index + 1, or fakeLevelNumber
    // while the test-scene switch is on.
    int CurrentLevelNumber() const;
    // Whether the test-scene switch is on.
    bool LoadTestScene() const { return _loadTestScene; }
    // The shared level settings this loader reads (edits are seen by the next load).
    const velmora::Ref<SceneLoaderSettings>& sceneLoaderSettings() const { return _sceneLoaderSettings; }

private:
    void OnLevelLoaded(velmora::Scene& scene);

    GetLevelIndexFunction _getLevelIndexFunction;
    IncreaseLevelIndexFunction _increaseLevelIndexFunction;
    int _levelIndex = 0;
    bool _loadTestScene = false;
    int _testSceneIndex = 0;
    velmora::Ref<SceneLoaderSettings> _sceneLoaderSettings;
    velmora::Runtime& _runtime;   // the runtime whose scene loads the loader follows
    velmora::EventToken _sceneLoadedToken = 0;
};

}  // namespace RoruzaVIRovudarodizor::Core
