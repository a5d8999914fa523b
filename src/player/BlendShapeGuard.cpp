/*
 * Checks a blend shape index against a mesh and logs the first failure only; a null mesh gives
 * false without using up that warning.
 */
#include "player/BlendShapeGuard.h"

#include "platform/core/Runtime.h"

using namespace velmora;

bool BlendShapeGuard::has(const Ref<SkinnedMeshRenderer>& mesh, int index, const Component& owner,
                          const char* consequence) {
    if (!mesh) return false;
    // Indices start at 0: a mesh with one shape has 0 but not 1.
    if (mesh->blendShapeCount() > index) return true;
    if (!_warned) {
        _warned = true;
        owner.gameObject().runtime().log().warning(owner.typeName() + " on " + owner.gameObject().name() +
                                                   ": its mesh has no blend shape " + std::to_string(index) + "; " +
                                                   consequence);
    }
    return false;
}
