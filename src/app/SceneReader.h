#pragma once
// Reads what a frame shows out of the runtime: the main camera, the enabled MeshRenderer (with
// its MeshFilter) and SkinnedMeshRenderer objects, TextMesh labels, and the UI canvases (images
// as rectangles, texts in their rectangles) in drawing order.
//
//   FrameScene frame;
//   readFrame(rt, frame);
//   renderer.draw(frame);

#include "app/FrameScene.h"

namespace velmora {
class Runtime;
}

namespace velmora::app {

// Fills `out` (cleared first) from the loaded scenes of `rt`.
void readFrame(Runtime& rt, FrameScene& out);

}  // namespace velmora::app
