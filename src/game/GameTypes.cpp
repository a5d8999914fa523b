#include "game/GameTypes.h"

#include "platform/core/TypeRegistry.h"

void registerGameTypes(velmora::TypeRegistry&) {}
