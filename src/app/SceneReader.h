#pragma once
// Reads what a frame shows out of the runtime: the main camera, the enabled MeshRenderer (with
// its MeshFilter) and SkinnedMeshRenderer objects (tubes where they have bone chains or paths,
// see TubeReader.h), playing particle systems, TextMesh labels, and the UI canvases (images as
// rectangles, texts in their rectangles) in drawing order, and the glow of a recent haptic pulse
// (ScreenPulse.h) over them.
//
//   FrameScene frame;
//   readFrame(rt, frame);
//   renderer.draw(frame);

#include "app/render/FrameScene.h"
#include "platform/render/Mesh.h"

namespace velmora {
class Runtime;
}

namespace velmora::app {

// Fills `out` (cleared first) from the loaded scenes of `rt`.
void readFrame(Runtime& rt, FrameScene& out);
// The front end's shape for a runtime mesh shape.
PrimitiveShape toPrimitiveShape(MeshShape shape);

}  // namespace velmora::app
