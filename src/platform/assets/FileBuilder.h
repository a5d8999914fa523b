#pragma once
// Builds the objects of one scene or prefab file into a scene (internal to src/platform/assets).
//
// A file is built in passes: create every object (prefab instances by nested builders that share
// the scene, the list of created objects and the chain of prefabs being built), parent and place
// them, read component fields (references resolve by id, so an object may refer to one listed
// later), then apply prefab overrides. Nothing wakes here: the caller holds the runtime's batch.
//
//   std::vector<std::string> chain;
//   std::vector<Ref<GameObject>> created;
//   FileBuilder builder(assets, scene, chain, created);
//   builder.build(doc, "assets/Scenes/Level 1.json", false);   // throws LoadError

#include <map>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace velmora {

class Assets;
class Runtime;
class Scene;
class GameObject;
class Component;

class FileBuilder {
public:
    FileBuilder(Assets& assets, Scene& scene, std::vector<std::string>& prefabChain,
                std::vector<Ref<GameObject>>& created);

    // Every object of the file by id; objects of a prefab instance also as "<instance>/<id>".
    std::map<std::string, GameObject*> ids;
    // Objects without a parent in the file, in file order.
    std::vector<GameObject*> roots;

    // Throws LoadError naming `label`, the object and the field of the first fault.
    void build(const Json& doc, const std::string& label, bool asPrefab);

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

    std::string where(const Entry& e) const;
    // The prefabs being built, outermost first, each followed by " -> ".
    std::string chainText() const;
    void create(const Json& j, size_t index);
    void createPlain(Entry& e, const Json& j);
    void createInstance(Entry& e, const Json& j);
    void place(Entry& e);
    void readComponents(Entry& e);
    void applyOverrides(Entry& e);
    void overrideComponent(GameObject& target, const std::string& type, const Json& c, const std::string& overrideAt);

    Assets& _assets;
    Runtime& _rt;
    Scene& _scene;
    std::vector<std::string>& _chain;
    std::vector<Ref<GameObject>>& _created;
    ReadContext _ctx;
    std::string _label;
    std::vector<Entry> _entries;
};

}  // namespace velmora
