#pragma once
// The notice the player sees while progress cannot be saved: a strip across the top of the
// screen, "Progress is not being saved: <cause>", shown from a failed save (or a store that
// opened read-only) until the next save succeeds; else, for a few seconds after a damaged store was
// restored or reset, the store's notice about it. The store keeps the status; this only shows it.
//
//   readFrame(rt, frame);
//   addSaveNotice(rt.store().saveStatus(), frame);   // drawn over everything else

#include <string>

#include "app/render/FrameScene.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::app {

// The notice's text; empty while saves succeed and nothing is to be told.
std::string saveNoticeText(const SaveStatus& status);

// Adds the notice on top of the frame's UI while saves fail.
void addSaveNotice(const SaveStatus& status, FrameScene& frame);

}  // namespace velmora::app
