#pragma once
// Registers the menus' components under the names scene files use ("Menu", "MenuController").
//
//   registerMenuTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerMenuTypes(velmora::TypeRegistry& registry);
