#pragma once
// Registers the framework's components and settings assets under the names scene files use
// ("MenuController", "Menu", "SceneLoaderSettings", "DoNotDestroy", ...).
//
//   registerFrameworkTypes(runtime.registry());

namespace velmora { class TypeRegistry; }

void registerFrameworkTypes(velmora::TypeRegistry& registry);
