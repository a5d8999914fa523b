/*
 * Passes one type registry through the registration function of each game folder, so the registry
 * ends up holding what all of them add. A new component goes into its own folder's function; a new
 * folder needs both its include and its call here.
 */
#include "game/GameTypes.h"

#include "finish/FinishTypes.h"
#include "framework/FrameworkTypes.h"
#include "input/InputTypes.h"
#include "platform/core/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "run/RunTypes.h"
#include "shop/ShopTypes.h"
#include "track/TrackTypes.h"
#include "ui/feedback/FeedbackTypes.h"
#include "ui/hidable/HidableTypes.h"
#include "ui/menu/MenuTypes.h"
#include "ui/settings/SettingsTypes.h"
#include "ui/tutorial/TutorialTypes.h"

void registerGameTypes(velmora::TypeRegistry& registry) {
    registerFrameworkTypes(registry);
    registerInputTypes(registry);
    registerMenuTypes(registry);
    registerTutorialTypes(registry);
    registerFeedbackTypes(registry);
    registerHidableTypes(registry);
    registerSettingsTypes(registry);
    registerRunTypes(registry);
    registerPlayerTypes(registry);
    registerTrackTypes(registry);
    registerFinishTypes(registry);
    registerShopTypes(registry);
}
