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
// Each scene and prefab is parsed once and kept: a later load of an unchanged file (same size and
// modification time) builds from memory, and a changed file is read again. Only regular files
// inside the root (after following links) are read, up to ASSET_FILE_MAX_BYTES; prefab nesting
// stops at ASSET_MAX_NESTING levels and a scene or prefab copy at ASSET_MAX_OBJECTS objects, so
// no file can hang the game or exhaust its memory.
//
//   rt.assets().setRoot("assets");
//   rt.loadScene("Level 1");                                   // takes effect next tick
//   GameObject* coin = rt.assets().instantiatePrefab("Coin", &track->transform());
//   Ref<SceneLoaderSettings> s = rt.assets().loadSettings<SceneLoaderSettings>(
//       "SceneLoader/SceneLoaderSettings");
//   if (!s) Debug::logError(rt, rt.assets().lastError());

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Ref.h"
#include "platform/core/SettingsAsset.h"

namespace velmora {

constexpr size_t ASSET_FILE_MAX_BYTES = 16u << 20;
constexpr size_t ASSET_MAX_NESTING = 32;
constexpr size_t ASSET_MAX_OBJECTS = 20000;

class Runtime;
class Scene;
class GameObject;
class Transform;

class Assets {
public:
    // The identity and version of a file on disk: a change of any part means reading it again.
    struct FileStamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0;   // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };

    explicit Assets(Runtime& runtime);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    void setRoot(const std::string& root);
    const std::string& root() const { return _root; }
    // Forgets the loaded settings assets (a new launch); in-memory texts and parsed files stay.
    void clear();
    // Parsed scene and prefab files held for reuse.
    size_t cachedDocumentCount() const { return _documents.size(); }
    // Times a file was read and parsed (a reuse does not count).
    int documentReads() const { return _documentReads; }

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
    struct CachedDocument {
        std::shared_ptr<const Json> doc;
        FileStamp stamp;
        bool fromText = false;
    };
    // The parsed document of Scenes/, Prefabs/ or Resources/ entry `name`, reused while its file
    // is unchanged; false with `error` set when there is no readable file, LoadError when the
    // text is not JSON.
    bool document(const std::string& folder, const std::string& name, std::shared_ptr<const Json>& doc,
                  std::string& label, std::string& error);
    // The bytes of `path`, which must be a regular file under the root no larger than the limit.
    bool readFile(const std::string& path, std::string& text, FileStamp& stamp, std::string& error) const;
    std::string label(const std::string& folder, const std::string& name) const;

    Runtime& _runtime;
    std::string _root = "assets";
    std::map<std::string, std::string> _sceneTexts;
    std::map<std::string, std::string> _prefabTexts;
    std::map<std::string, std::string> _resourceTexts;
    std::map<std::string, std::unique_ptr<SettingsAsset>> _settings;   // by resource path
    std::map<std::string, CachedDocument> _documents;                  // by "<folder>/<name>"
    int _documentReads = 0;
    std::vector<std::string> _loadingAssets;                           // guards self-reference
    std::string _lastError;
    int _buildDepth = 0;                                              // scene or prefab builds under way
};

}  // namespace velmora
