#pragma once
// A runtime set up as the game runs it, for benchmarks of real levels: quiet log, the shipped
// assets (./assets, or $VELMORA_ASSETS) and every type registered.
//
//   Runtime rt;
//   bench::setUpGameRuntime(rt);
//   rt.loadScene("Level 1");

#include <cstdlib>

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"

namespace velmora::bench {

inline void setUpGameRuntime(Runtime& rt) {
    rt.log().setEcho(false);
    const char* root = std::getenv("VELMORA_ASSETS");
    rt.assets().setRoot(root ? root : "assets");
    registerPlatformTypes(rt.registry());
    registerGameTypes(rt.registry());
}

}  // namespace velmora::bench
