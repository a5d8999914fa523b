#include "shop/ShopTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shop/Decoration.h"
#include "shop/DecorationButton.h"
#include "shop/DecorationController.h"
#include "shop/HairModificationController.h"
#include "shop/HairModificationSettings.h"
#include "shop/ShopCameraController.h"
#include "shop/ShopUIController.h"

void registerShopTypes(velmora::TypeRegistry&) {}
