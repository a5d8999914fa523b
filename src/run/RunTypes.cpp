/*
 * Links the type names in scene files to the run's component classes. Scenes refer to these
 * strings, so renaming one means changing the scenes that use it.
 */
#include "run/RunTypes.h"

#include "platform/core/TypeRegistry.h"
#include "run/AnalyticsInitializer.h"
#include "run/CoinsUI.h"
#include "run/GameUI.h"
#include "run/QuilletLevelController.h"
#include "run/VelmoraGameManager.h"

void registerRunTypes(velmora::TypeRegistry& registry) {
    registry.addComponent<VelmoraGameManager>("VelmoraGameManager");
    registry.addComponent<QuilletLevelController>("QuilletLevelController");
    registry.addComponent<AnalyticsInitializer>("AnalyticsInitializer");
    registry.addComponent<GameUI>("GameUI");
    registry.addComponent<CoinsUI>("CoinsUI");
}
