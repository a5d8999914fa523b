/*
 * Lists the scene fields of the mesh components and keeps a skinned renderer's weights in step
 * with its mesh. The weight getter and setter check indices against blendShapeCount, which is 0
 * without a mesh, so every index is then refused. Weights are fitted on awake, on a mesh change
 * and before a write; a read leaves the list as it is.
 */
#include "platform/render/Renderers.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace velmora {

void MeshFilter::describe(Fields<MeshFilter>& f) {
    f("shape", &MeshFilter::shape)("size", &MeshFilter::size)("sharedMesh", &MeshFilter::_sharedMesh);
}

void MeshRenderer::describe(Fields<MeshRenderer>& f) {
    f("color", &MeshRenderer::color)("onTube", &MeshRenderer::onTube);
}

void SkinnedMeshRenderer::describe(Fields<SkinnedMeshRenderer>& f) {
    f("color", &SkinnedMeshRenderer::color)("shape", &SkinnedMeshRenderer::shape)("size", &SkinnedMeshRenderer::size)(
        "sharedMesh", &SkinnedMeshRenderer::_sharedMesh)("blendShapeWeights", &SkinnedMeshRenderer::_weights)(
        "rootBone", &SkinnedMeshRenderer::rootBone)("thinShape", &SkinnedMeshRenderer::thinShape)(
        "curlShape", &SkinnedMeshRenderer::curlShape)("curly", &SkinnedMeshRenderer::curly)(
        "tipRadius", &SkinnedMeshRenderer::tipRadius)("alongTube", &SkinnedMeshRenderer::alongTube)(
        "strandAngle", &SkinnedMeshRenderer::strandAngle);
}

void SkinnedMeshRenderer::awake() { fitWeights(); }

// Works by index, not by shape name: weights {40, 10} become {40, 10, 0} for a mesh with three
// shapes and {40} for one with a single shape. Without a mesh the list is emptied.
void SkinnedMeshRenderer::fitWeights() { _weights.resize(static_cast<size_t>(blendShapeCount()), 0.0f); }

void SkinnedMeshRenderer::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    _sharedMesh = std::move(mesh);
    fitWeights();
}

int SkinnedMeshRenderer::blendShapeCount() const { return _sharedMesh ? _sharedMesh->blendShapeCount() : 0; }

int SkinnedMeshRenderer::getBlendShapeIndex(const std::string& shapeName) const {
    return _sharedMesh ? _sharedMesh->getBlendShapeIndex(shapeName) : -1;
}

static std::string badIndex(const SkinnedMeshRenderer& r, int index) {
    return "SkinnedMeshRenderer on '" + r.gameObject().name() + "': blend shape index " + std::to_string(index) +
           " is out of range (the mesh has " + std::to_string(r.blendShapeCount()) + ")";
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount()) {
        Debug::logError(gameObject().runtime(), badIndex(*this, index));
        return 0;
    }
    // Scene data may list fewer weights than the mesh has shapes before awake ran.
    auto i = static_cast<size_t>(index);
    return i < _weights.size() ? _weights[i] : 0.0f;
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) {
        Debug::logError(gameObject().runtime(), badIndex(*this, index));
        return;
    }
    // The index was checked against the mesh, not the list, which may still be shorter before
    // awake; without this the write below could land past its end.
    fitWeights();
    _weights[static_cast<size_t>(index)] = weight;
}

}  // namespace velmora
