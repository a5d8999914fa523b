#pragma once
// The frame loop of a run. Natively it is a plain loop. In the browser a frame must hand control back
// to the page so that it can paint, so the frames run from the page's animation-frame callback
// instead, and runFrameLoop never returns: what the frame refers to stays alive for the whole page.
// A hidden page plays no frames at all, so neither scaled nor unscaled time moves; `resumed` runs when
// it is shown again, before the next frame, so that the game can restart its clock there.
//
//   runFrameLoop([&] { return playOneFrame(); }, [&] { last = now(); });   // stops when the frame answers false

#include <functional>

namespace velmora::app {

// Calls `frame` once per frame until it returns false; `resumed` only ever runs in the browser.
void runFrameLoop(std::function<bool()> frame, std::function<void()> resumed = {});

// Longest real gap between two browser frames that still counts as time played; a longer one comes
// from a hidden tab or a stalled page and counts as a single frame.
inline constexpr float BROWSER_MAX_GAP = 0.25f;

// The time step for a browser frame that came `elapsed` seconds after the last one.
float browserFrameStep(float elapsed, int frameRate);

}  // namespace velmora::app
