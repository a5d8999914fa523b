#include "game/GameTypes.h"

#include "finish/FinishTypes.h"
#include "framework/FrameworkTypes.h"
#include "platform/core/TypeRegistry.h"
#include "run/RunTypes.h"
#include "shop/ShopTypes.h"
#include "ui/UiFrameworkTypes.h"

void registerGameTypes(velmora::TypeRegistry& registry) {
    registerFrameworkTypes(registry);
    registerUiFrameworkTypes(registry);
    registerRunTypes(registry);
    registerFinishTypes(registry);
    registerShopTypes(registry);
}
