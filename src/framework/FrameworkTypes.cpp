/*
 * Enters the framework's types in the registry, SceneLoaderSettings as an asset and the other five
 * as components. The names are plain strings, so moving or renaming a class does not change what
 * scene files must say.
 */
#include "framework/FrameworkTypes.h"

#include "framework/components/BlendShape.h"
#include "framework/components/Markers.h"
#include "framework/components/RagDoll.h"
#include "framework/core/SceneLoaderSettings.h"
#include "platform/core/TypeRegistry.h"

void registerFrameworkTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor;
    registry.addAsset<Core::SceneLoaderSettings>("SceneLoaderSettings");
    registry.addComponent<BlendShape>("BlendShape");
    registry.addComponent<DoNotDestroy>("DoNotDestroy");
    registry.addComponent<RagDoll>("RagDoll");
    registry.addComponent<RayDrawer>("RayDrawer");
    registry.addComponent<VisualPosition>("VisualPosition");
}
