#include "game/GameTypes.h"

#include "framework/FrameworkTypes.h"
#include "platform/core/TypeRegistry.h"

void registerGameTypes(velmora::TypeRegistry& registry) { registerFrameworkTypes(registry); }
