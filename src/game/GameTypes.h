#pragma once
// Registers every game component and settings asset so that scene files can name them. Each game
// folder registers only its own types, in one function beside its code (framework/FrameworkTypes.h,
// input/InputTypes.h, ui/menu/MenuTypes.h, run/RunTypes.h, ...); this only gathers them.
//
//   registerPlatformTypes(runtime.registry());
//   registerGameTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerGameTypes(velmora::TypeRegistry& registry);
