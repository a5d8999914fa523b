#pragma once
// Registers the shop and upgrade components and the upgrade settings asset for scene files.

namespace velmora {
class TypeRegistry;
}

void registerShopTypes(velmora::TypeRegistry& registry);
