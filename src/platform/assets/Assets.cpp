#include "platform/assets/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <typeindex>

#include "platform/core/Runtime.h"

namespace velmora {

namespace {

// A load fault whose text already names the file, the object and the field.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; designers need the rest.
std::string jsonMessage(const char* what) {
    std::string s = what;
    if (!s.empty() && s.front() == '[') {
        auto end = s.find("] ");
        if (end != std::string::npos) s = s.substr(end + 2);
    }
    return s;
}

Json parseDocument(const std::string& text, const std::string& label) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw LoadError(label + ": bad JSON: " + jsonMessage(e.what()));
    }
}

void checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) != allowed.end())
            continue;
        std::string all;
        for (const char* a : allowed) all += std::string(all.empty() ? "" : ", ") + a;
        throw LoadError(where + ": unknown key '" + key + "' (known keys: " + all + ")");
    }
}

std::string knownFields(const TypeInfo& info) {
    std::string all;
    for (auto& f : info.fields) all += (all.empty() ? "" : ", ") + f.name;
    return all.empty() ? "none" : all;
}

// Reads the members of `fields` (a JSON object) into `target` through the registry's fields.
void readObjectFields(Object& target, const TypeInfo& info, const Json& fields, ReadContext& ctx,
                      const std::string& where) {
    if (!fields.is_object())
        throw LoadError(where + ": \"fields\" must be an object, got " + jsonTypeName(fields));
    for (auto& [key, value] : fields.items()) {
        const ErasedField* f = info.field(key);
        if (!f)
            throw LoadError(where + ", field '" + key + "': unknown field (fields of " + info.name + ": " +
                            knownFields(info) + ")");
        try {
            f->read(target, value, ctx);
        } catch (const LoadError&) {
            throw;
        } catch (const std::exception& e) {
            throw LoadError(where + ", field '" + key + "': " + jsonMessage(e.what()));
        }
    }
}

template <class V>
void readValue(const Json& entry, const char* key, V& out, const std::string& where) {
    ReadContext none;
    try {
        FieldCodec<V>::read(out, entry[key], none);
    } catch (const std::exception& e) {
        throw LoadError(where + ", key '" + key + "': " + e.what());
    }
}

// Name, active flag and local placement given on an object entry or an override.
void applyPlacement(GameObject& o, const Json& entry, const std::string& where) {
    if (entry.contains("name")) {
        std::string name;
        readValue(entry, "name", name, where);
        o.setName(name);
    }
    if (entry.contains("active")) {
        bool active = true;
        readValue(entry, "active", active, where);
        o.setActive(active);
    }
    Transform& t = o.transform();
    if (entry.contains("position")) {
        Vector3 p;
        readValue(entry, "position", p, where);
        t.setLocalPosition(p);
    }
    if (entry.contains("rotation")) {
        Quaternion q;
        readValue(entry, "rotation", q, where);
        t.setLocalRotation(q);
    }
    if (entry.contains("scale")) {
        Vector3 s;
        readValue(entry, "scale", s, where);
        t.setLocalScale(s);
    }
}

}  // namespace

// Builds the objects of one scene or prefab file. Prefab instances are built by nested builders
// that share the scene, the list of created objects and the chain of prefabs being built.
class FileBuilder {
public:
    FileBuilder(Assets& assets, Scene& scene, std::vector<std::string>& prefabChain,
                std::vector<Ref<GameObject>>& created)
        : _assets(assets), _rt(assets._runtime), _scene(scene), _chain(prefabChain), _created(created) {
        _ctx.findObject = [this](const Json& value, std::string& error) -> GameObject* {
            if (!value.is_string()) {
                error = std::string("expected an object id (a string) or null, got ") + jsonTypeName(value);
                return nullptr;
            }
            auto it = ids.find(value.get<std::string>());
            if (it == ids.end()) {
                error = "no object with id '" + value.get<std::string>() + "' in this file";
                return nullptr;
            }
            return it->second;
        };
        _ctx.loadAsset = [this](const std::string& path, const std::type_info& type, std::string& error) {
            return _assets.loadAsset(path, type, error);
        };
    }

    // Every object of the file by id; objects of a prefab instance also as "<instance>/<id>".
    std::map<std::string, GameObject*> ids;
    // Objects without a parent in the file, in file order.
    std::vector<GameObject*> roots;

    void build(const Json& doc, const std::string& label, bool asPrefab) {
        _label = label;
        if (!doc.is_object()) throw LoadError(label + ": expected an object with \"objects\", got " + jsonTypeName(doc));
        checkKeys(doc, {"objects"}, label);
        if (!doc.contains("objects") || !doc["objects"].is_array())
            throw LoadError(label + ": \"objects\" must be a list of objects");
        const Json& list = doc["objects"];
        for (size_t i = 0; i < list.size(); ++i) create(list[i], i);
        for (auto& e : _entries) place(e);
        for (auto& e : _entries) readComponents(e);
        for (auto& e : _entries) applyOverrides(e);
        if (asPrefab && roots.size() != 1)
            throw LoadError(label + ": a prefab needs exactly one object without a parent, found " +
                            std::to_string(roots.size()));
    }

private:
    struct PendingComponent {
        Component* component;
        const TypeInfo* info;
        const Json* json;
    };
    struct Entry {
        const Json* json;
        std::string id;
        GameObject* object = nullptr;
        std::string prefab;                               // set for prefab instances
        std::map<std::string, GameObject*> instanceIds;   // the instance's own ids
        std::vector<PendingComponent> components;
    };

    std::string where(const Entry& e) const {
        std::string name = e.id;
        if (e.object) name = e.object->name();
        else if (e.json->contains("name") && (*e.json)["name"].is_string()) name = (*e.json)["name"].get<std::string>();
        return _label + ": object '" + e.id + "' (" + name + ")";
    }

    void create(const Json& j, size_t index) {
        std::string at = _label + ": objects item " + std::to_string(index);
        if (!j.is_object()) throw LoadError(at + ": expected an object, got " + jsonTypeName(j));
        if (!j.contains("id") || !j["id"].is_string() || j["id"].get<std::string>().empty())
            throw LoadError(at + ": \"id\" must be a non-empty string");
        Entry e;
        e.json = &j;
        e.id = j["id"].get<std::string>();
        if (e.id.find('/') != std::string::npos)
            throw LoadError(where(e) + ": an id may not contain '/' (it names objects inside prefab instances)");
        if (ids.count(e.id)) throw LoadError(where(e) + ": duplicate id '" + e.id + "'");
        if (j.contains("prefab")) createInstance(e, j);
        else createPlain(e, j);
        ids[e.id] = e.object;
        for (auto& [local, o] : e.instanceIds) ids[e.id + "/" + local] = o;
        _entries.push_back(std::move(e));
    }

    void createPlain(Entry& e, const Json& j) {
        checkKeys(j, {"id", "name", "parent", "active", "position", "rotation", "scale", "components"}, where(e));
        std::string name = e.id;
        if (j.contains("name")) readValue(j, "name", name, where(e));
        e.object = &_rt.createObject(name, &_scene);
        _created.emplace_back(e.object);
        if (!j.contains("components")) return;
        const Json& list = j["components"];
        if (!list.is_array()) throw LoadError(where(e) + ": \"components\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string at = where(e) + ", components item " + std::to_string(i);
            if (!c.is_object()) throw LoadError(at + ": expected an object, got " + jsonTypeName(c));
            checkKeys(c, {"type", "enabled", "fields"}, at);
            if (!c.contains("type") || !c["type"].is_string()) throw LoadError(at + ": \"type\" must be a string");
            const std::string type = c["type"].get<std::string>();
            at = where(e) + ", component '" + type + "'";
            const TypeInfo* info = _rt.registry().find(type);
            if (!info) throw LoadError(at + ": unknown component type '" + type + "'");
            if (info->isAsset) throw LoadError(at + ": '" + type + "' is a settings asset type, not a component");
            std::unique_ptr<Object> made = info->create ? info->create() : nullptr;
            if (!dynamic_cast<Component*>(made.get()))
                throw LoadError(at + ": '" + type + "' cannot be created from a file");
            std::unique_ptr<Component> comp(static_cast<Component*>(made.release()));
            Component& attached = e.object->attach(std::move(comp));
            if (c.contains("enabled")) {
                bool enabled = true;
                readValue(c, "enabled", enabled, at);
                attached.setEnabled(enabled);
            }
            e.components.push_back({&attached, info, &c});
        }
    }

    void createInstance(Entry& e, const Json& j) {
        checkKeys(j, {"id", "prefab", "name", "parent", "active", "position", "rotation", "scale", "overrides"},
                  where(e));
        if (!j["prefab"].is_string()) throw LoadError(where(e) + ": \"prefab\" must be a prefab name");
        e.prefab = j["prefab"].get<std::string>();
        if (std::string bad = Assets::checkName(e.prefab, false); !bad.empty())
            throw LoadError(where(e) + ": prefab name " + bad);
        if (std::find(_chain.begin(), _chain.end(), e.prefab) != _chain.end()) {
            std::string chain;
            for (auto& p : _chain) chain += p + " -> ";
            throw LoadError(where(e) + ": prefab '" + e.prefab + "' includes itself (" + chain + e.prefab + ")");
        }
        std::string text, label, error;
        if (!_assets.readText("Prefabs", e.prefab, text, label, error))
            throw LoadError(where(e) + ": prefab '" + e.prefab + "' not found: " + error);
        Json doc = parseDocument(text, label);
        _chain.push_back(e.prefab);
        FileBuilder inner(_assets, _scene, _chain, _created);
        inner.build(doc, label, true);
        _chain.pop_back();
        e.object = inner.roots.front();
        e.instanceIds = std::move(inner.ids);
    }

    void place(Entry& e) {
        const Json& j = *e.json;
        if (j.contains("parent") && !j["parent"].is_null()) {
            if (!j["parent"].is_string()) throw LoadError(where(e) + ", key 'parent': expected an object id or null");
            const std::string pid = j["parent"].get<std::string>();
            auto it = ids.find(pid);
            if (it == ids.end()) throw LoadError(where(e) + ", key 'parent': no object with id '" + pid + "' in this file");
            Transform& parent = it->second->transform();
            if (parent.isChildOf(e.object->transform()))
                throw LoadError(where(e) + ", key 'parent': '" + pid + "' makes a parent cycle (the object would be under itself)");
            e.object->transform().setParent(&parent, false);
        } else {
            roots.push_back(e.object);
        }
        applyPlacement(*e.object, j, where(e));
    }

    void readComponents(Entry& e) {
        for (auto& pc : e.components) {
            if (!pc.json->contains("fields")) continue;
            readObjectFields(*pc.component, *pc.info, (*pc.json)["fields"], _ctx,
                             where(e) + ", component '" + pc.info->name + "'");
        }
    }

    void applyOverrides(Entry& e) {
        if (e.prefab.empty() || !e.json->contains("overrides")) return;
        const Json& all = (*e.json)["overrides"];
        if (!all.is_object()) throw LoadError(where(e) + ": \"overrides\" must be an object keyed by ids of the prefab");
        for (auto& [key, ov] : all.items()) {
            auto it = e.instanceIds.find(key);
            std::string at = where(e) + ", override '" + key + "'";
            if (it == e.instanceIds.end())
                throw LoadError(at + ": prefab '" + e.prefab + "' has no object with id '" + key + "'");
            GameObject& target = *it->second;
            if (!ov.is_object()) throw LoadError(at + ": expected an object, got " + jsonTypeName(ov));
            checkKeys(ov, {"name", "active", "position", "rotation", "scale", "components"}, at);
            applyPlacement(target, ov, at);
            if (!ov.contains("components")) continue;
            if (!ov["components"].is_object())
                throw LoadError(at + ": \"components\" must be an object keyed by component type");
            for (auto& [type, c] : ov["components"].items()) overrideComponent(target, type, c, at);
        }
    }

    void overrideComponent(GameObject& target, const std::string& type, const Json& c, const std::string& overrideAt) {
        std::string at = overrideAt + ", component '" + type + "'";
        const TypeInfo* info = _rt.registry().find(type);
        if (!info || info->isAsset) throw LoadError(at + ": unknown component type '" + type + "'");
        Component* comp = nullptr;
        for (auto& owned : target.components()) {
            const Component& candidate = *owned;
            if (candidate.alive() && std::type_index(typeid(candidate)) == info->type) {
                comp = owned.get();
                break;
            }
        }
        if (!comp) throw LoadError(at + ": the object '" + target.name() + "' has no " + type);
        if (!c.is_object()) throw LoadError(at + ": expected an object, got " + jsonTypeName(c));
        checkKeys(c, {"enabled", "fields"}, at);
        if (c.contains("enabled")) {
            bool enabled = true;
            readValue(c, "enabled", enabled, at);
            comp->setEnabled(enabled);
        }
        if (c.contains("fields")) readObjectFields(*comp, *info, c["fields"], _ctx, at);
    }

    Assets& _assets;
    Runtime& _rt;
    Scene& _scene;
    std::vector<std::string>& _chain;
    std::vector<Ref<GameObject>>& _created;
    ReadContext _ctx;
    std::string _label;
    std::vector<Entry> _entries;
};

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
        std::unique_ptr<Object> made = info->create ? info->create() : nullptr;
        auto* asset = dynamic_cast<SettingsAsset*>(made.get());
        if (!asset) throw LoadError(label + ": '" + info->name + "' cannot be created from a file");
        made.release();
        std::unique_ptr<SettingsAsset> owned(asset);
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
