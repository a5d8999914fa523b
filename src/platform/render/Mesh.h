#pragma once
// Meshes as the runtime knows them: a name and the names of the mesh's blend shapes, in index
// order. The geometry itself is a primitive shape on the filter or renderer; the front end builds
// the triangles. A mesh is shared between every renderer that uses it (copies share it too), so
// renderers hold it by shared ownership and hand out weak Refs.
//
// Scene data gives a mesh inline, either as a name or as an object:
//   "sharedMesh": {"name": "Braid", "blendShapes": ["Curl", "Thin"]}

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace velmora {

class Mesh final : public Object {
public:
    Mesh() = default;
    Mesh(std::string name, std::vector<std::string> blendShapeNames)
        : _name(std::move(name)), _blendShapeNames(std::move(blendShapeNames)) {}

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::vector<std::string>& blendShapeNames() const { return _blendShapeNames; }
    int blendShapeCount() const { return static_cast<int>(_blendShapeNames.size()); }
    // Index of the shape with exactly this name, or -1.
    int getBlendShapeIndex(const std::string& shapeName) const;
    // Name at an index, or "" outside the list.
    std::string getBlendShapeName(int index) const;

private:
    std::string _name;
    std::vector<std::string> _blendShapeNames;
};

// The primitive a filter or a skinned renderer is drawn as, at its `size`. A coin is a disc
// standing along Y like a cylinder, with a raised rim round both faces.
enum class MeshShape { Box, Sphere, Cylinder, Capsule, Quad, Coin };
std::span<const char* const> velmoraEnumNames(MeshShape);

// Scene files: a name alone, or {"name": ..., "blendShapes": [...]}; null for none. Copies share
// the mesh, as renderers of one model do.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void read(std::shared_ptr<Mesh>& v, const Json& j, ReadContext& ctx);
    static Json write(const std::shared_ptr<Mesh>& v);
    static void copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& d, CopyContext&) { d = s; }
};

}  // namespace velmora
