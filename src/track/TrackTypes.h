#pragma once
// Registers the track objects' components (gates, dirt and obstacles, money, tubes, tools) for
// scene files.

namespace velmora {
class TypeRegistry;
}

void registerTrackTypes(velmora::TypeRegistry& registry);
