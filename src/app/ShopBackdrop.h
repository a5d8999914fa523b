#pragma once
// The shop's close-ups show the character alone: the finish hands it ran over stand right behind
// it, so while the shop is open they are left out of the frame (they stay in the scene, as the
// finish left them).
//
//   if (shopOpen) clearShopBackdrop(rt, frame);

#include "app/render/FrameScene.h"

namespace velmora {
class Runtime;
}

namespace velmora::app {

// Drops the primitives and labels drawn for the scene's finish hands from `frame`.
void clearShopBackdrop(Runtime& rt, FrameScene& frame);

}  // namespace velmora::app
