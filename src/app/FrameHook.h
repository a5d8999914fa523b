#pragma once
// A front-end helper that takes part in every frame: the recorder, the replayer, the development
// commands, the autoplay, the haptic stand-in, live reload and the save notice. The frame loop
// keeps them in one list and calls each step on all of them in list order; every step does
// nothing unless a hook overrides it.
//
//   loop: for each event: hook->handle(e);   // not while replaying
//         hook->beforeTick(dt); rt.tick(dt); hook->afterTick(); hook->frameDone();
//         readFrame(rt, frame); hook->addOverlay(frame); draw...

#include <SDL.h>

#include "app/render/FrameScene.h"

namespace velmora::app {

class FrameHook {
public:
    virtual ~FrameHook() = default;
    // A window event; true when the hook acted on it.
    virtual bool handle(const SDL_Event&) { return false; }
    // Before the tick; a hook may set the step the tick takes.
    virtual void beforeTick(float&) {}
    virtual void afterTick() {}
    // Once every hook's afterTick has run.
    virtual void frameDone() {}
    // On top of a frame about to be drawn.
    virtual void addOverlay(FrameScene&) const {}
};

}  // namespace velmora::app
