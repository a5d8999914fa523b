#include "platform/assets/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <typeindex>

#include "platform/assets/FileBuilder.h"
#include "platform/assets/LoadSupport.h"
#include "platform/core/Runtime.h"

namespace velmora {

Assets::Assets(Runtime& runtime) : _runtime(runtime) {
    _runtime.setSceneBuilder(
        [this](const std::string& name, Scene& scene, std::string& error) { return buildScene(name, scene, error); });
}

Assets::~Assets() = default;

void Assets::clear() { _settings.clear(); }

void Assets::addSceneText(const std::string& name, const std::string& json) { _sceneTexts[name] = json; }
void Assets::addPrefabText(const std::string& name, const std::string& json) { _prefabTexts[name] = json; }
void Assets::addResourceText(const std::string& path, const std::string& json) { _resourceTexts[path] = json; }

std::string Assets::checkName(const std::string& name, bool allowFolders) {
    auto refuse = [&](const char* why) { return "'" + name + "' is refused: " + why; };
    if (name.empty()) return refuse("the name is empty");
    if (name.front() == '/') return refuse("it is an absolute path");
    if (name.find('\\') != std::string::npos) return refuse("it contains a backslash");
    if (name.find('\0') != std::string::npos) return refuse("it contains a NUL character");
    std::vector<std::string> segments;
    std::stringstream parts(name);
    for (std::string segment; std::getline(parts, segment, '/');) segments.push_back(segment);
    if (std::find(segments.begin(), segments.end(), "..") != segments.end())
        return refuse("it contains a '..' segment");
    if (!allowFolders && name.find('/') != std::string::npos) return refuse("it contains a path separator");
    for (auto& segment : segments)
        if (segment.empty() || segment == ".") return refuse("it has an empty or '.' folder name");
    if (name.back() == '/') return refuse("it ends with '/'");
    return "";
}

std::string Assets::label(const std::string& folder, const std::string& name) const {
    return _root + "/" + folder + "/" + name + ".json";
}

bool Assets::readText(const std::string& folder, const std::string& name, std::string& text, std::string& label,
                      std::string& error) const {
    label = this->label(folder, name);
    const auto& texts = folder == "Scenes" ? _sceneTexts : folder == "Prefabs" ? _prefabTexts : _resourceTexts;
    if (auto it = texts.find(name); it != texts.end()) {
        text = it->second;
        return true;
    }
    std::ifstream in(label, std::ios::binary);
    if (!in) {
        error = label + ": no such file";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool Assets::buildScene(const std::string& name, Scene& scene, std::string& error) {
    ++_buildDepth;
    try {
        if (std::string bad = checkName(name, false); !bad.empty()) throw LoadError("scene name " + bad);
        std::string text, label, readError;
        if (!readText("Scenes", name, text, label, readError)) throw LoadError("no scene '" + name + "': " + readError);
        Json doc = parseDocument(text, label);
        std::vector<std::string> chain;
        std::vector<Ref<GameObject>> created;
        FileBuilder builder(*this, scene, chain, created);
        builder.build(doc, label, false);
    } catch (const std::exception& e) {
        error = e.what();
        _lastError = error;
        --_buildDepth;
        return false;
    }
    --_buildDepth;
    return true;
}

GameObject* Assets::instantiatePrefab(const std::string& name, Transform* parent) {
    Scene* scene = parent && parent->gameObject().scene() ? parent->gameObject().scene() : &_runtime.activeScene();
    std::vector<std::string> chain{name};
    std::vector<Ref<GameObject>> created;
    std::string error;
    GameObject* root = nullptr;
    ++_buildDepth;
    _runtime.beginBatch();
    try {
        if (std::string bad = checkName(name, false); !bad.empty()) throw LoadError("prefab name " + bad);
        std::string text, label, readError;
        if (!readText("Prefabs", name, text, label, readError)) throw LoadError("no prefab '" + name + "': " + readError);
        Json doc = parseDocument(text, label);
        FileBuilder builder(*this, *scene, chain, created);
        builder.build(doc, label, true);
        root = builder.roots.front();
        if (parent) root->transform().setParent(parent, false);
    } catch (const std::exception& e) {
        error = e.what();
    }
    --_buildDepth;
    if (!error.empty()) {
        // Nothing has woken yet: the half-built copy goes without any hook running.
        for (auto& o : created)
            if (o) _runtime.destroy(*o);
        _runtime.endBatch();
        _lastError = error;
        _runtime.log().error("prefab '" + name + "' could not be instantiated: " + error);
        return nullptr;
    }
    Ref<GameObject> ref(root);
    _runtime.endBatch();
    return ref.get();
}

Object* Assets::loadAsset(const std::string& resourcePath, const std::type_info& type, std::string& error) {
    auto fail = [&](const std::string& reason) -> Object* {
        error = reason;
        _lastError = reason;
        return nullptr;
    };
    const bool any = type == typeid(SettingsAsset);
    auto typeName = [&](const std::type_info& t) {
        const TypeInfo* info = _runtime.registry().find(std::type_index(t));
        return info ? info->name : std::string("an unregistered type");
    };
    if (std::string bad = checkName(resourcePath, true); !bad.empty()) return fail("resource path " + bad);
    if (auto it = _settings.find(resourcePath); it != _settings.end()) {
        SettingsAsset& cached = *it->second;
        if (!any && typeid(cached) != type)
            return fail("settings asset '" + resourcePath + "' is a " + typeName(typeid(cached)) + ", not a " +
                        typeName(type));
        return &cached;
    }
    if (std::find(_loadingAssets.begin(), _loadingAssets.end(), resourcePath) != _loadingAssets.end())
        return fail("settings asset '" + resourcePath + "' refers to itself");
    std::string text, label, readError;
    if (!readText("Resources", resourcePath, text, label, readError))
        return fail("no settings asset '" + resourcePath + "': " + readError);
    try {
        Json doc = parseDocument(text, label);
        if (!doc.is_object()) throw LoadError(label + ": expected an object, got " + jsonTypeName(doc));
        checkKeys(doc, {"type", "fields"}, label);
        const TypeInfo* info = any ? nullptr : _runtime.registry().find(std::type_index(type));
        if (doc.contains("type")) {
            if (!doc["type"].is_string()) throw LoadError(label + ": \"type\" must be a settings asset type name");
            const std::string name = doc["type"].get<std::string>();
            const TypeInfo* named = _runtime.registry().find(name);
            if (!named || !named->isAsset) throw LoadError(label + ": unknown settings asset type '" + name + "'");
            if (!any && named->type != std::type_index(type))
                throw LoadError(label + ": the asset is a " + name + ", not a " + typeName(type));
            info = named;
        }
        if (!info) throw LoadError(label + ": \"type\" is missing");
        std::unique_ptr<SettingsAsset> owned = info->createAs<SettingsAsset>();
        if (!owned) throw LoadError(label + ": '" + info->name + "' cannot be created from a file");
        owned->_resourcePath = resourcePath;
        if (doc.contains("fields")) {
            ReadContext ctx;
            ctx.loadAsset = [this](const std::string& path, const std::type_info& t, std::string& e) {
                return loadAsset(path, t, e);
            };
            _loadingAssets.push_back(resourcePath);
            try {
                readObjectFields(*owned, *info, doc["fields"], ctx, label + ": " + info->name);
            } catch (...) {
                _loadingAssets.pop_back();
                throw;
            }
            _loadingAssets.pop_back();
        }
        SettingsAsset& stored = *owned;
        _settings[resourcePath] = std::move(owned);
        return &stored;
    } catch (const std::exception& e) {
        // Inside a scene or prefab build the builder reports it once, with the field that asked.
        if (_buildDepth == 0)
            _runtime.log().error("settings asset '" + resourcePath + "' could not be loaded: " + e.what());
        return fail(e.what());
    }
}

}  // namespace velmora
