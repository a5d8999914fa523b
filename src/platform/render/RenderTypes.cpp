/*
 * Ties each render component class to a string key in the registry it is given. Scene files refer
 * to these strings, so changing one breaks existing scenes, while renaming the C++ class alone
 * does not.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"

namespace velmora {

void registerRenderTypes(TypeRegistry& registry) {
    registry.addComponent<MeshFilter>("MeshFilter");
    registry.addComponent<MeshRenderer>("MeshRenderer");
    registry.addComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.addComponent<ParticleSystem>("ParticleSystem");
    registry.addComponent<Animator>("Animator");
    registry.addComponent<TextMesh>("TextMesh");
    registry.addComponent<Camera>("Camera");
}

}  // namespace velmora
