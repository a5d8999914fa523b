#pragma once
// Registers the character's components (and the braid physics ones) for scene files.

namespace velmora {
class TypeRegistry;
}

void registerPlayerTypes(velmora::TypeRegistry& registry);
