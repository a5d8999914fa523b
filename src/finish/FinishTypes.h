#pragma once
// Registers the finish components (hands, starter, stopper, controller, cameras) for scene files.

namespace velmora {
class TypeRegistry;
}

void registerFinishTypes(velmora::TypeRegistry& registry);
