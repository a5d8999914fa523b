#include "game/GameTypes.h"

#include "finish/FinishTypes.h"
#include "framework/FrameworkTypes.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "run/RunTypes.h"
#include "shop/ShopTypes.h"
#include "track/TrackTypes.h"
#include "ui/UiFrameworkTypes.h"

void registerGameTypes(velmora::TypeRegistry& registry) {
    registerFrameworkTypes(registry);
    registerUiFrameworkTypes(registry);
    registerRunTypes(registry);
    registerPlayerTypes(registry);
    registerTrackTypes(registry);
    registerFinishTypes(registry);
    registerShopTypes(registry);
}
