#pragma once
// A blend shape a component relies on: reading or writing a shape the mesh does not have would go
// past the mesh, so the component asks first and the guard warns once, naming the object.
//
//   if (_widthGuard.has(_hairMeshRenderrer, 1, *this, "the braid's width stays as it is")) ...

#include <string>

#include "platform/core/Component.h"
#include "platform/render/Renderers.h"

class BlendShapeGuard {
public:
    // The mesh is set and has shape `index`; otherwise false, with one warning from `owner`
    // ending in `consequence`.
    bool has(const velmora::Ref<velmora::SkinnedMeshRenderer>& mesh, int index, const velmora::Component& owner,
             const char* consequence);

private:
    bool _warned = false;
};
