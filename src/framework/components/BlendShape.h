#pragma once
// Drives one named blend shape of the skinned mesh on the same object, on the 0..100 scale.
//
// The renderer, its mesh and the shape's index are found at creation. The value starts at 0
// whatever weight the mesh carries in the scene, and every change is clamped to [0, 100].
//
//   blend->SetValue(150);        // stores and applies 100
//   blend->DecreaseValue(30);    // 70

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Renderers.h"

namespace RoruzaVIRovudarodizor {

class BlendShape : public velmora::Component {
public:
    // The weight last set through this component.
    float GetValue() const { return _value; }
    // Clamps to [0, 100], stores and applies the weight.
    void SetValue(float value);
    void IncreaseValue(float increaseValue) { SetValue(_value + increaseValue); }
    void DecreaseValue(float decreaseValue) { SetValue(_value - decreaseValue); }

    void awake() override;
    static void describe(velmora::Fields<BlendShape>& f);

private:
    std::string _blendShapeName;
    velmora::Ref<velmora::SkinnedMeshRenderer> _skinnedMeshRenderer;
    velmora::Ref<velmora::Mesh> _skinnedMesh;
    int _blendShapeIndex = -1;   // -1 when the mesh has no shape of that name
    float _value = 0;
};

}  // namespace RoruzaVIRovudarodizor
