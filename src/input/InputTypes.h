#pragma once
// Registers the swipe input under the name scene files use ("InputController").
//
//   registerInputTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerInputTypes(velmora::TypeRegistry& registry);
