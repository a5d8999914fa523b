#pragma once
// Registers every runtime component so that scene files and prefabs can name them.
//
//   Runtime rt;
//   registerPlatformTypes(rt.registry());

namespace velmora {

class TypeRegistry;

void registerPlatformTypes(TypeRegistry& registry);

}  // namespace velmora
