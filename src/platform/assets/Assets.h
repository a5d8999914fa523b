#pragma once
// Scene files, prefabs and settings assets under the asset root.
//
// The root holds Scenes/<name>.json, Prefabs/<name>.json and Resources/<path>.json (a settings
// asset's path may name folders: "SceneLoader/SceneLoaderSettings"). The format is described for
// designers in assets/README.md. Assets installs itself as the runtime's scene builder, so
// `rt.loadScene("Level 1")` reads Scenes/Level 1.json. Settings assets are loaded once per path,
// owned here and shared until clear(); edits made while playing stay in memory.
// In-memory texts added with add*Text take precedence over files (tests, tools).
//
//   rt.assets().setRoot("assets");
//   rt.loadScene("Level 1");                                   // takes effect next tick
//   GameObject* coin = rt.assets().instantiatePrefab("Coin", &track->transform());
//   Ref<SceneLoaderSettings> s = rt.assets().loadSettings<SceneLoaderSettings>(
//       "SceneLoader/SceneLoaderSettings");
//   if (!s) Debug::logError(rt.assets().lastError());

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SettingsAsset.h"

namespace velmora {

class Runtime;
class Scene;
class GameObject;
class Transform;

class Assets {
public:
    explicit Assets(Runtime& runtime);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    void setRoot(const std::string& root) { _root = root; }
    const std::string& root() const { return _root; }
    // Forgets the loaded settings assets (a new launch); in-memory texts stay.
    void clear();

    // Texts used instead of the files of the same name.
    void addSceneText(const std::string& name, const std::string& json);
    void addPrefabText(const std::string& name, const std::string& json);
    void addResourceText(const std::string& path, const std::string& json);

    // Builds the objects of scene `name` into `scene` (the runtime's batch is open around it);
    // false with one message naming file, object and field when the scene cannot be built.
    bool buildScene(const std::string& name, Scene& scene, std::string& error);

    // A new copy of prefab `name` under `parent` (the active scene's root when none), woken once
    // it is complete; none (error logged, lastError set) when the prefab cannot be built.
    GameObject* instantiatePrefab(const std::string& name, Transform* parent = nullptr);

    // The shared settings asset at `resourcePath`; none with the reason in `error` (if given)
    // and lastError() when it is missing, broken or of another type.
    template <class T>
    Ref<T> loadSettings(const std::string& resourcePath, std::string* error = nullptr) {
        static_assert(std::is_base_of_v<SettingsAsset, T>, "settings assets derive from SettingsAsset");
        std::string reason;
        Object* o = loadAsset(resourcePath, typeid(T), reason);
        if (!o) {
            if (error) *error = reason;
            return {};
        }
        return Ref<T>(static_cast<T*>(o));
    }
    // Untyped form: `type` is the registered class wanted (typeid(SettingsAsset) takes any).
    Object* loadAsset(const std::string& resourcePath, const std::type_info& type, std::string& error);

    // Why the most recent failed load failed.
    const std::string& lastError() const { return _lastError; }

    // Empty when `name` may be looked up under the root, else why it is refused. Folders
    // ("a/b") are allowed only when `allowFolders`.
    static std::string checkName(const std::string& name, bool allowFolders);

private:
    friend class FileBuilder;
    // The text of Scenes/, Prefabs/ or Resources/ entry `name`; false with `error` set.
    bool readText(const std::string& folder, const std::string& name, std::string& text, std::string& label,
                  std::string& error) const;
    std::string label(const std::string& folder, const std::string& name) const;

    Runtime& _runtime;
    std::string _root = "assets";
    std::map<std::string, std::string> _sceneTexts;
    std::map<std::string, std::string> _prefabTexts;
    std::map<std::string, std::string> _resourceTexts;
    std::map<std::string, std::unique_ptr<SettingsAsset>> _settings;   // by resource path
    std::vector<std::string> _loadingAssets;                           // guards self-reference
    std::string _lastError;
    int _buildDepth = 0;                                              // scene or prefab builds under way
};

}  // namespace velmora
