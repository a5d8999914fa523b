#include "framework/FrameworkTypes.h"

#include "framework/components/BlendShape.h"
#include "framework/components/Markers.h"
#include "framework/components/RagDoll.h"
#include "framework/core/SceneLoaderSettings.h"
#include "platform/core/TypeRegistry.h"
#include "ui/menu/Menu.h"

void registerFrameworkTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor;
    registry.addComponent<UI::Menu::Menu>("Menu");
    registry.addComponent<UI::Menu::MenuController>("MenuController");
    registry.addAsset<Core::SceneLoaderSettings>("SceneLoaderSettings");
    registry.addComponent<BlendShape>("BlendShape");
    registry.addComponent<DoNotDestroy>("DoNotDestroy");
    registry.addComponent<RagDoll>("RagDoll");
    registry.addComponent<RayDrawer>("RayDrawer");
    registry.addComponent<VisualPosition>("VisualPosition");
}
