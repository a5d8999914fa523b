/*
 * Ties each shop and upgrade class to the string that scene data uses for it, all in one call on
 * the registry passed in.
 */
#include "shop/ShopTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shop/Decoration.h"
#include "shop/DecorationButton.h"
#include "shop/DecorationController.h"
#include "shop/HairModificationController.h"
#include "shop/HairModificationSettings.h"
#include "shop/ShopCameraController.h"
#include "shop/ShopControl.h"
#include "shop/ShopUIController.h"
#include "shop/UpgradeControl.h"

void registerShopTypes(velmora::TypeRegistry& registry) {
    using namespace velmora::Scripts;
    using namespace velmora::Scripts::DecorationSystem;
    // These strings are what a scene writes as "type", so changing one breaks the scenes that use
    // it, even if the class keeps its name.
    registry.addComponent<Decoration>("Decoration");
    registry.addComponent<DecorationButton>("DecorationButton");
    registry.addComponent<DecorationController>("DecorationController");
    registry.addComponent<ShopUIController>("ShopUIController");
    registry.addComponent<ShopCameraController>("ShopCameraController");
    registry.addComponent<ShopControl>("ShopControl");
    registry.addComponent<HairModificationController>("HairModificationController");
    registry.addComponent<UpgradeControl>("UpgradeControl");
    // Goes in as an asset because it derives from SettingsAsset and sits on no game object.
    registry.addAsset<HairModificationSettings>("HairModificationSettings");
}
