#pragma once
// The checks the level checker (LevelChecker.h) makes on the objects of one loaded scene or
// prefab: each rule adds a LevelFault per fault it finds.
//
//   RuleContext ctx{rt.registry(), "assets/Scenes/Level 3.json", true, rt.assets().root(), faults, seen};
//   checkObjects(sceneObjects, ctx);

#include <set>
#include <string>
#include <vector>

#include "app/LevelChecker.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace velmora::app {

struct RuleContext {
    const TypeRegistry& registry;
    std::string file;                      // the scene or prefab file, for the faults
    bool level;                            // a level scene (true) or a prefab (false)
    std::string assetRoot;                 // for the files of settings assets
    std::vector<LevelFault>& faults;
    std::set<const Object*>& settingsSeen;   // settings assets already checked
};

// Every object of the scene or prefab, inactive ones included.
void checkObjects(const std::vector<GameObject*>& objects, RuleContext& ctx);

// "Root/Child/Grandchild" by object names.
std::string objectPath(const GameObject& object);

}  // namespace velmora::app
