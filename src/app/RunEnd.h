#pragma once
// How a run ended, read out of the runtime for a recording to keep and a replay to compare: the
// store's contents, the analytics events the clients recorded (a count and a digest of them) and
// a hash of the last frame drawn.
//
//   RunEnd end = captureRunEnd(rt, frames, target->capture());
//   std::printf("final frame %s\n", end.frameHash.c_str());

#include <string>

#include <SDL.h>

#include "app/ReplayFile.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

// FNV-1a (64 bits, hex) over the size and the visible pixels, row by row; empty for no surface.
std::string frameHash(SDL_Surface* frame);

// `lastFrame` may be null when no frame was drawn.
RunEnd captureRunEnd(Runtime& rt, int frames, SDL_Surface* lastFrame);

}  // namespace velmora::app
