#pragma once
// Finds the character's braid among a frame's tubes, so that drawing-only effects (a glow when it
// grows, a sway as it rises) can change how it looks without touching the game.
//
//   if (WorldTube* braid = braidTube(rt, frame)) braid->color = glow;

#include "app/render/FrameScene.h"

namespace velmora {
class Runtime;
}

namespace velmora::app {

// The tube drawn for the braid of the scene's character, or none.
WorldTube* braidTube(Runtime& rt, FrameScene& frame);
// Mixes a tube's colour and its paint cells toward `glow` by `amount` (0 leaves them, 1 is `glow`).
void tintTube(WorldTube& tube, Color glow, float amount);

}  // namespace velmora::app
