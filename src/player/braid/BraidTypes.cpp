/*
 * Ties the names that scene files use to the braid's component classes, so each string must stay
 * as scenes spell it. ToolColliders has no entry, being only a base with a protected constructor.
 */
#include "player/braid/BraidTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/braid/BlockScaler.h"
#include "player/braid/CollidersGetterPrimitive.h"
#include "player/braid/StackHairScript.h"
#include "player/braid/VRMCollidersCollector.h"
#include "player/braid/VRMCollidersLoser.h"

void registerBraidTypes(velmora::TypeRegistry& registry) {
    registry.addComponent<CollidersGetterPrimitive>("CollidersGetterPrimitive");
    registry.addComponent<VRMCollidersCollector>("VRMCollidersCollector");
    registry.addComponent<VRMCollidersLoser>("VRMCollidersLoser");
    registry.addComponent<StackHairScript>("StackHairScript");
    registry.addComponent<BlockScaler>("BlockScaler");
}
