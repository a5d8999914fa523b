/*
 * Resolves a blend shape name to an index once, in awake, and then writes clamped weights to the
 * renderer through that index. SetValue stores the weight before it looks for a shape, so GetValue
 * and the relative changes keep working when none was found.
 */
#include "framework/components/BlendShape.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace RoruzaVIRovudarodizor {

void BlendShape::describe(velmora::Fields<BlendShape>& f) { f("_blendShapeName", &BlendShape::_blendShapeName); }

void BlendShape::awake() {
    _skinnedMeshRenderer = getComponent<velmora::SkinnedMeshRenderer>();
    if (_skinnedMeshRenderer) _skinnedMesh = _skinnedMeshRenderer->sharedMesh();
    // Looked up only here, so a name or mesh changed afterwards is not picked up. A missing mesh
    // and an unknown name both end in the warning below.
    _blendShapeIndex = _skinnedMesh ? _skinnedMesh->getBlendShapeIndex(_blendShapeName) : -1;
    if (_blendShapeIndex < 0)
        velmora::Debug::logWarning(gameObject().runtime(), "BlendShape on '" + gameObject().name() +
                                                               "': no skinned mesh with a blend shape named '" +
                                                               _blendShapeName + "'; values are kept but not shown");
}

void BlendShape::SetValue(float value) {
    _value = std::clamp(value, 0.0f, 100.0f);
    // Without the shape there is nothing to apply; the value is still remembered.
    if (_skinnedMeshRenderer && _blendShapeIndex >= 0)
        _skinnedMeshRenderer->setBlendShapeWeight(_blendShapeIndex, _value);
}

}  // namespace RoruzaVIRovudarodizor
