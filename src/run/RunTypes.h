#pragma once
// Registers the run's components (manager, HUD, analytics start-up) for scene files.

namespace velmora {
class TypeRegistry;
}

void registerRunTypes(velmora::TypeRegistry& registry);
