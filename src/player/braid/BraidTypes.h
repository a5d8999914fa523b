#pragma once
// Registers the braid's physics helpers (collider getter, collector and loser volumes, trailing
// bones, block scaler) for scene files.

namespace velmora {
class TypeRegistry;
}

void registerBraidTypes(velmora::TypeRegistry& registry);
