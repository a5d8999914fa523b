#pragma once
// What a visible object is drawn as. The runtime only keeps this state; the front end draws every
// enabled renderer on an active object from the main camera.
//
//   MeshFilter (shape + size) + MeshRenderer (colour)  → a plain primitive
//   SkinnedMeshRenderer (shape + size + colour + a mesh with blend shapes and their weights)
//
// Hair and other long, bending things are skinned meshes drawn as tubes:
//   - A SkinnedMeshRenderer with a `rootBone` (or, without one, on an object that carries a
//     SpringBone) is a tube through the bone chain rootBone → its first child → its first child …
//     (the chain a spring bone swings), root to tip. Its diameter at the root is `size.x` times the
//     object's largest world scale, narrowing to `tipRadius` of that at the tip; so scaling the
//     object makes the tube longer (the bones move apart) and thicker alike.
//   - `thinShape` names the blend shape that thins it: weight 100 leaves THIN_SHAPE_KEEPS of the
//     radius, 0 the full radius, linearly between.
//   - A PaintableSurface on the same object colours it cell by cell: row r of the surface covers
//     the fraction [r, r + 1) / rows of the tube from the root, column c the matching slice around
//     it (the layout the surface paints in), so painted cells show in their brush colour.
//   - `alongTube` makes a renderer a strand of another tube: it follows that tube's chain,
//     winding round it at `strandAngle`, in its own `color` (or the host's paint where the host
//     has a surface). A straight strand is part of the host's plait and adds nothing; a curly
//     one coils round the outside, further out and tighter the curlier it is. How curly:
//     `curly` (fully, whenever shown — a mesh that is the curly hair) or `curlShape`, the blend
//     shape whose weight straightens it (0 fully curly, 100 straight).
//     A tube of its own (with a chain and no `alongTube`) curls the same way.
//   - A MeshRenderer with `onTube` is a spot on that tube instead of a shape of its own: the
//     tube's surface within the MeshFilter's `size.x` / 2 (times the object's largest scale) of
//     the object's position takes the renderer's colour while the renderer is enabled.
// A MeshRenderer on an object with a PathCreator is drawn as a pipe along the path, `size.x` of
// its MeshFilter across, instead of the filter's shape.
//
//   auto hair = o.addComponent<SkinnedMeshRenderer>();
//   hair->setSharedMesh(std::make_shared<Mesh>("Braid", std::vector<std::string>{"Curl", "Thin"}));
//   hair->setBlendShapeWeight(hair->getBlendShapeIndex("Thin"), 40);
//   hair->rootBone = Ref<Transform>(&firstBone.transform());
//   hair->thinShape = 1;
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
class SkinnedMeshRenderer;

class MeshRenderer : public Component {
public:
    Color color = Color::white();
    Ref<SkinnedMeshRenderer> onTube;   // drawn as a spot on this tube instead of its own shape

    static void describe(Fields<MeshRenderer>& f);
};

// A deformable mesh: drawn as its own shape and size, with one weight per blend shape of its mesh
// (weights are the designer's 0..100 scale; they are stored as given).
class SkinnedMeshRenderer : public Component {
public:
    Color color = Color::white();
    MeshShape shape = MeshShape::Capsule;
    Vector3 size = Vector3::one();
    // Tube drawing (see the top of this file); -1 names no blend shape.
    Ref<Transform> rootBone;
    int thinShape = -1;
    int curlShape = -1;
    bool curly = false;
    float tipRadius = 0.35f;                 // share of the root's radius left at the tip
    Ref<SkinnedMeshRenderer> alongTube;      // a strand of that tube
    float strandAngle = 0;                   // degrees round the host tube

    // Share of the radius a tube keeps at full weight of its thin shape.
    static constexpr float THIN_SHAPE_KEEPS = 0.3f;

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
