/*
 * Finds blend shapes by name or index and converts shared meshes to and from scene JSON. Each
 * non-null read builds a new Mesh, so two scene values with the same name do not share one;
 * sharing comes from copying the pointer. Writing a mesh gives the object form, even if it was
 * read from a bare name.
 */
#include "platform/render/Mesh.h"

#include <array>

namespace velmora {

int Mesh::getBlendShapeIndex(const std::string& shapeName) const {
    // With duplicate names the lowest index wins.
    for (size_t i = 0; i < _blendShapeNames.size(); ++i)
        if (_blendShapeNames[i] == shapeName) return static_cast<int>(i);
    return -1;
}

std::string Mesh::getBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return {};
    return _blendShapeNames[static_cast<size_t>(index)];
}

// Names follow the enumerator order of MeshShape, so a new shape needs its name at the same
// position. The array is static because the returned span only points at it.
std::span<const char* const> velmoraEnumNames(MeshShape) {
    static constexpr std::array<const char*, 6> NAMES{"Box", "Sphere", "Cylinder", "Capsule", "Quad", "Coin"};
    return NAMES;
}

void FieldCodec<std::shared_ptr<Mesh>>::read(std::shared_ptr<Mesh>& v, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (j.is_string()) {
        v = std::make_shared<Mesh>(j.get<std::string>(), std::vector<std::string>{});
        return;
    }
    if (!j.is_object())
        throw FieldError(std::string("expected a mesh name or {\"name\": ..., \"blendShapes\": [...]}, got ") +
                         jsonTypeName(j));
    std::string name;
    std::vector<std::string> shapes;
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "name") FieldCodec<std::string>::read(name, value, ctx);
            else if (key == "blendShapes") FieldCodec<std::vector<std::string>>::read(shapes, value, ctx);
            else throw FieldError("unknown mesh member (known: name, blendShapes)");
        } catch (const FieldError& e) {
            throw FieldError("mesh member '" + key + "': " + e.what());
        }
    }
    // Assigned only after every member has parsed, so a FieldError leaves the previous mesh in
    // place.
    v = std::make_shared<Mesh>(std::move(name), std::move(shapes));
}

Json FieldCodec<std::shared_ptr<Mesh>>::write(const std::shared_ptr<Mesh>& v) {
    if (!v) return nullptr;
    Json j = Json::object();
    j["name"] = v->name();
    j["blendShapes"] = FieldCodec<std::vector<std::string>>::write(v->blendShapeNames());
    return j;
}

}  // namespace velmora
