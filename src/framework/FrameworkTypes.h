#pragma once
// Registers the framework's own components and settings assets under the names scene files use
// ("SceneLoaderSettings", "BlendShape", "DoNotDestroy", "RagDoll", "RayDrawer", "VisualPosition").
//
//   registerFrameworkTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerFrameworkTypes(velmora::TypeRegistry& registry);
