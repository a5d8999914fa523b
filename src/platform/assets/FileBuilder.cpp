/*
 * Turns the parsed JSON of one scene or prefab into live objects, stopping with a LoadError at the
 * first fault. build() drives it: creating fills the id table and the entry list, placing fills
 * the list of roots, and component fields and overrides are read last through a context that looks
 * ids up in that table. A prefab instance runs a whole nested builder while its entry is being
 * created, and the outer builder takes over that builder's single root and its ids. The prefab
 * chain and the list of created objects are shared by reference between nested builders, so the
 * nesting and object limits count across files. A throw undoes nothing here; objects made so far
 * stay in the created list.
 */
#include "platform/assets/FileBuilder.h"

#include <algorithm>
#include <typeindex>

#include "platform/assets/Assets.h"
#include "platform/assets/LoadSupport.h"
#include "platform/core/Runtime.h"

namespace velmora {

namespace {

// Name, active flag and local placement given on an object entry or an override.
void applyPlacement(GameObject& o, const Json& entry, const std::string& where) {
    // Each key is optional and an absent one leaves the current value alone. That lets one
    // function serve both entries and overrides: an override giving only "position" keeps the
    // rotation and scale the prefab set.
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

FileBuilder::FileBuilder(Assets& assets, Scene& scene, std::vector<std::string>& prefabChain,
                         std::vector<Ref<GameObject>>& created)
    : _assets(assets), _rt(assets._runtime), _scene(scene), _chain(prefabChain), _created(created) {
    // Both callbacks capture this builder's address, so the builder must stay where it is while
    // the context is in use.
    _ctx.findObject = [this](const Json& value, std::string& error) -> GameObject* {
        if (!value.is_string()) {
            error = std::string("expected an object id (a string) or null, got ") + jsonTypeName(value);
            return nullptr;
        }
        // Only this file's table is searched, so a field inside a prefab cannot name an object of
        // the scene that uses it.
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

void FileBuilder::build(const Json& doc, const std::string& label, bool asPrefab) {
    _label = label;
    if (!doc.is_object()) throw LoadError(label + ": expected an object with \"objects\", got " + jsonTypeName(doc));
    checkKeys(doc, {"objects"}, label);
    if (!doc.contains("objects") || !doc["objects"].is_array())
        throw LoadError(label + ": \"objects\" must be a list of objects");
    const Json& list = doc["objects"];
    // Entries keep pointers into `doc`, so the document must stay alive and unchanged until build
    // returns. Everything is created before the later passes because a parent or reference may
    // name an object listed further down.
    for (size_t i = 0; i < list.size(); ++i) create(list[i], i);
    for (auto& e : _entries) place(e);
    for (auto& e : _entries) readComponents(e);
    // Overrides come last so that they win: if an instance entry gives a position and an override
    // keyed by the prefab root's id gives another, the override's stays.
    for (auto& e : _entries) applyOverrides(e);
    // Roots are known only after placing. An empty list passes for a scene but fails here for a
    // prefab, which is what lets createInstance take the first root unchecked.
    if (asPrefab && roots.size() != 1)
        throw LoadError(label + ": a prefab needs exactly one object without a parent, found " +
                        std::to_string(roots.size()));
}

std::string FileBuilder::chainText() const {
    std::string chain;
    for (auto& p : _chain) chain += p + " -> ";
    return chain;
}

// Usable on a half-filled entry: before the object exists the name comes from the JSON, and
// failing that from the id.
std::string FileBuilder::where(const Entry& e) const {
    std::string name = e.id;
    if (e.object) name = e.object->name();
    else if (e.json->contains("name") && (*e.json)["name"].is_string()) name = (*e.json)["name"].get<std::string>();
    return _label + ": object '" + e.id + "' (" + name + ")";
}

void FileBuilder::create(const Json& j, size_t index) {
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
    // Ids gain one prefix per level. If the prefab of instance "car1" holds "body" and an instance
    // "wheel" containing "rim", this adds "car1/body", "car1/wheel" and "car1/wheel/rim". It must
    // run before the entry is moved away below.
    for (auto& [local, o] : e.instanceIds) ids[e.id + "/" + local] = o;
    _entries.push_back(std::move(e));
}

void FileBuilder::createPlain(Entry& e, const Json& j) {
    checkKeys(j, {"id", "name", "parent", "active", "position", "rotation", "scale", "components"}, where(e));
    std::string name = e.id;
    if (j.contains("name")) readValue(j, "name", name, where(e));
    // The list is shared with the nested builders, so the limit covers the whole load and not one
    // file. The check comes before creation: object 20000 is still made, the next one throws.
    if (_created.size() >= ASSET_MAX_OBJECTS)
        throw LoadError(where(e) + ": more than " + std::to_string(ASSET_MAX_OBJECTS) + " objects in one load" +
                        (_chain.empty() ? std::string() : " (inside prefabs " + chainText() + "...)"));
    e.object = &_rt.createObject(name, &_scene);
    _created.emplace_back(e.object);
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    if (!list.is_array()) throw LoadError(where(e) + ": \"components\" must be a list");
    // Components are attached now but their fields wait in `components`, since a field may refer
    // to an object that has not been created yet.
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
        ComponentPtr comp = info->createComponent ? info->createComponent(e.object->componentPool()) : nullptr;
        if (!comp) throw LoadError(at + ": '" + type + "' cannot be created from a file");
        Component& attached = e.object->attach(std::move(comp));
        if (c.contains("enabled")) {
            bool enabled = true;
            readValue(c, "enabled", enabled, at);
            attached.setEnabled(enabled);
        }
        e.components.push_back({&attached, info, &c});
    }
}

void FileBuilder::createInstance(Entry& e, const Json& j) {
    checkKeys(j, {"id", "prefab", "name", "parent", "active", "position", "rotation", "scale", "overrides"}, where(e));
    if (!j["prefab"].is_string()) throw LoadError(where(e) + ": \"prefab\" must be a prefab name");
    e.prefab = j["prefab"].get<std::string>();
    if (std::string bad = Assets::checkName(e.prefab, false); !bad.empty())
        throw LoadError(where(e) + ": prefab name " + bad);
    // If A contains B and B contains A, the chain is A, B when the second A is met, and the
    // message reads "A -> B -> A". Without this check the builders would recurse until the nesting
    // limit.
    if (std::find(_chain.begin(), _chain.end(), e.prefab) != _chain.end())
        throw LoadError(where(e) + ": prefab '" + e.prefab + "' includes itself (" + chainText() + e.prefab + ")");
    if (_chain.size() >= ASSET_MAX_NESTING)
        throw LoadError(where(e) + ": prefab '" + e.prefab + "' is nested more than " +
                        std::to_string(ASSET_MAX_NESTING) + " prefabs deep (" + chainText() + e.prefab + ")");
    // Holding the shared pointer keeps the document alive during the nested build, whose entries
    // point into it.
    std::shared_ptr<const Json> doc;
    std::string label, error;
    if (!_assets.document("Prefabs", e.prefab, doc, label, error))
        throw LoadError(where(e) + ": prefab '" + e.prefab + "' not found: " + error);
    _chain.push_back(e.prefab);
    FileBuilder inner(_assets, _scene, _chain, _created);
    // The nested build finishes all its passes here, its own overrides included, so overrides in
    // the outer file are applied on top of them.
    inner.build(*doc, label, true);
    _chain.pop_back();
    e.object = inner.roots.front();
    e.instanceIds = std::move(inner.ids);
}

void FileBuilder::place(Entry& e) {
    const Json& j = *e.json;
    // A null parent counts the same as a missing one: the object becomes a root.
    if (j.contains("parent") && !j["parent"].is_null()) {
        if (!j["parent"].is_string()) throw LoadError(where(e) + ", key 'parent': expected an object id or null");
        const std::string pid = j["parent"].get<std::string>();
        auto it = ids.find(pid);
        if (it == ids.end()) throw LoadError(where(e) + ", key 'parent': no object with id '" + pid + "' in this file");
        Transform& parent = it->second->transform();
        // Parents are set one entry at a time, so a loop shows up at the entry that would close
        // it. With a under b and b under a, a is attached first, then b is refused because a is
        // already below it.
        if (parent.isChildOf(e.object->transform()))
            throw LoadError(where(e) + ", key 'parent': '" + pid +
                            "' makes a parent cycle (the object would be under itself)");
        e.object->transform().setParent(&parent, false);
    } else {
        roots.push_back(e.object);
    }
    // Runs after parenting so the file's local values are the last ones written. On an instance
    // this changes the prefab's root, which keeps whatever the entry does not mention.
    applyPlacement(*e.object, j, where(e));
}

void FileBuilder::readComponents(Entry& e) {
    for (auto& pc : e.components) {
        if (!pc.json->contains("fields")) continue;
        readObjectFields(*pc.component, *pc.info, (*pc.json)["fields"], _ctx,
                         where(e) + ", component '" + pc.info->name + "'");
    }
}

void FileBuilder::applyOverrides(Entry& e) {
    if (e.prefab.empty() || !e.json->contains("overrides")) return;
    const Json& all = (*e.json)["overrides"];
    if (!all.is_object()) throw LoadError(where(e) + ": \"overrides\" must be an object keyed by ids of the prefab");
    for (auto& [key, ov] : all.items()) {
        // Keys are relative to the prefab, without the instance's own id: "wheel/rim", not
        // "car1/wheel/rim".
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

void FileBuilder::overrideComponent(GameObject& target, const std::string& type, const Json& c,
                                    const std::string& overrideAt) {
    std::string at = overrideAt + ", component '" + type + "'";
    const TypeInfo* info = _rt.registry().find(type);
    if (!info || info->isAsset) throw LoadError(at + ": unknown component type '" + type + "'");
    Component* comp = nullptr;
    for (auto& owned : target.components()) {
        Component& candidate = *owned;
        // The match is on the exact class, so a component of a derived class is passed over. When
        // an object has two live components of the type, only the first is overridden.
        if (candidate.alive() && std::type_index(typeid(candidate)) == info->type) {
            comp = &candidate;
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
    // References in these fields resolve against the file that holds the override, not the prefab.
    // They can therefore name an object of the scene, and one inside the instance needs its full
    // id, such as "car1/body".
    if (c.contains("fields")) readObjectFields(*comp, *info, c["fields"], _ctx, at);
}

}  // namespace velmora
