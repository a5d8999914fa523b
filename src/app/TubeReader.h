#pragma once
// Reads the runtime's tube drawing data into a FrameScene (conventions in
// platform/render/Renderers.h): skinned meshes on bone chains become hair tubes, with their
// thinning, curl, paint cells and spots; strands follow their host tubes; meshes on paths become
// pipes. Skinned meshes without a chain are plain primitives, as before.
//
//   readSkinnedMeshes(rt, frame);
//   readPipes(rt, frame);
//   if (!drawnOnTube(*meshRenderer)) frame.primitives.push_back(...);

#include <vector>

#include "app/render/FrameScene.h"

namespace velmora {
class Runtime;
class MeshRenderer;
class SkinnedMeshRenderer;
}  // namespace velmora

namespace velmora::app {

// Every enabled SkinnedMeshRenderer on an active object: a tube, a strand or a primitive; then the
// spots of enabled MeshRenderers with `onTube` on the tubes read.
void readSkinnedMeshes(Runtime& rt, FrameScene& out);
// Every enabled MeshRenderer on an object with a PathCreator, as a pipe.
void readPipes(Runtime& rt, FrameScene& out);
// The bone chain of a hair tube as a spring bone walks it (the root, its first child, and so on),
// root first; false when it has fewer than two points.
bool chainPoints(const SkinnedMeshRenderer& r, std::vector<Vector3>& points);
// Whether a MeshRenderer is drawn by the two readers above instead of as its MeshFilter's shape.
bool drawnAsTubePart(const MeshRenderer& renderer);

}  // namespace velmora::app
