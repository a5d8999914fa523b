#pragma once
// Registers the render components under the names scene files use:
// "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "ParticleSystem", "Animator", "TextMesh",
// "Camera".
//
//   registerRenderTypes(runtime.registry());

#include "platform/core/TypeRegistry.h"

namespace velmora {

void registerRenderTypes(TypeRegistry& registry);

}  // namespace velmora
