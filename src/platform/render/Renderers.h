#pragma once
// What a visible object is drawn as. The runtime only keeps this state; the front end draws every
// enabled renderer on an active object from the main camera.
//
//   MeshFilter (shape + size) + MeshRenderer (colour)  → a plain primitive
//   SkinnedMeshRenderer (shape + size + colour + a mesh with blend shapes and their weights)
//
//   auto hair = o.addComponent<SkinnedMeshRenderer>();
//   hair->setSharedMesh(std::make_shared<Mesh>("Braid", std::vector<std::string>{"Curl", "Thin"}));
//   hair->setBlendShapeWeight(hair->getBlendShapeIndex("Thin"), 40);
//   hair->setEnabled(false);    // hidden

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Mesh.h"

namespace velmora {

// The shape an object is drawn as when it has a MeshRenderer.
class MeshFilter : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 size = Vector3::one();   // local extents before the object's scale

    Ref<Mesh> sharedMesh() const { return Ref<Mesh>(_sharedMesh.get()); }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { _sharedMesh = std::move(mesh); }

    static void describe(Fields<MeshFilter>& f);

private:
    std::shared_ptr<Mesh> _sharedMesh;
};

// Shows the object's MeshFilter in a colour; disabling it hides the object.
class MeshRenderer : public Component {
public:
    Color color = Color::white();

    static void describe(Fields<MeshRenderer>& f);
};

// A deformable mesh: drawn as its own shape and size, with one weight per blend shape of its mesh
// (weights are the designer's 0..100 scale; they are stored as given).
class SkinnedMeshRenderer : public Component {
public:
    Color color = Color::white();
    MeshShape shape = MeshShape::Capsule;
    Vector3 size = Vector3::one();

    Ref<Mesh> sharedMesh() const { return Ref<Mesh>(_sharedMesh.get()); }
    // Weights are kept for shapes the new mesh still has (by index); new shapes start at 0.
    void setSharedMesh(std::shared_ptr<Mesh> mesh);

    int blendShapeCount() const;
    // 0 and an error in the log for an index the mesh does not have.
    float getBlendShapeWeight(int index) const;
    // Ignored with an error in the log for an index the mesh does not have.
    void setBlendShapeWeight(int index, float weight);
    // -1 when there is no mesh or no shape of that name.
    int getBlendShapeIndex(const std::string& shapeName) const;
    const std::vector<float>& blendShapeWeights() const { return _weights; }

    void awake() override;
    static void describe(Fields<SkinnedMeshRenderer>& f);

private:
    void fitWeights();
    std::shared_ptr<Mesh> _sharedMesh;
    std::vector<float> _weights;   // scene data may give starting weights, by index
};

}  // namespace velmora
