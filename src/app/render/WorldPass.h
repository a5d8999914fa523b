#pragma once
// The world's meshes on the graphics card and the draws that place them.
//
// Unit meshes (and capsules per size) live in vertex buffers uploaded once; every placement of a
// mesh in a frame is an instance (an affine transform and a tint), and all of a frame's
// instances go up in one buffer, so each mesh is one draw however often it appears. World-space
// meshes that change every frame (tubes: the braid, its strands, paint) share a buffer that is
// rewritten in place.
//
//   WorldPass world(gl);
//   world.init(error);
//   world.begin(camera);   // program, light and fog
//   world.setInstances(instances);
//   world.drawMesh(mesh, 0, 12, false);

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/render/Gl.h"
#include "app/render/GlState.h"
#include "app/render/Primitives.h"
#include "platform/core/Math.h"

namespace velmora::app {

// One placement of a mesh: the rows of its mesh-to-world transform and its colour.
struct MeshInstance {
    std::array<float, 4> x, y, z;
    Color tint;
};

// A vertex of a world-space mesh, with its face's normal (any length), in its own colour.
struct WorldVertex {
    Vector3 position;
    Vector3 normal;
    Color color;
};

// A mesh in a vertex buffer, drawn by index, with a vertex array of its own that points at it, so
// that a draw only has to say where its instances begin. Faces are lit flat from their last corner (GL's
// provoking vertex), so each triangle has a vertex of its own there, with its face's normal; its
// other two corners share any vertex at the same place. That shades about a third as many
// vertices as three per triangle would, which is most of what a software GL spends a frame on.
struct GpuMesh {
    GlVertexArray vertexArray;
    GlBuffer buffer, indices;
    int vertices = 0;   // distinct vertices in `buffer`
    int corners = 0;    // indices, three a triangle
};

// World-space vertices uploaded once and drawn by index ranges (things that never move, merged).
struct StaticMesh {
    GlVertexArray vertexArray;
    GlBuffer buffer, indices;
};

// The vertices (position, then normal) and indices `GpuMesh` holds for a mesh.
struct IndexedMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};
IndexedMesh indexMesh(const PrimitiveMesh& mesh);

// What the world program needs beyond the meshes.
struct WorldLook {
    std::array<float, 16> viewProjection;   // column-major
    Vector3 eye;
    Vector3 light;   // unit, the direction light travels
    float ambient = 0;
    float fogStart = 0, fogEnd = 1;
    Color horizon;
    bool operator==(const WorldLook&) const = default;
};

// The normal of a triangle's face (the length of twice its area), which way round by its winding.
Vector3 faceNormal(const MeshTriangle& t);

class WorldPass {
public:
    // Binds and toggles through `gl`, which must outlive the pass.
    explicit WorldPass(GlState& gl) : _gl(gl) {}
    bool init(std::string& error);
    void begin(const WorldLook& look);
    GpuMesh upload(const PrimitiveMesh& mesh);
    // Sends the frame's instances; draws refer to them by index.
    void setInstances(std::span<const MeshInstance> instances);
    // `mirrored` instances (an odd number of negative scales) turn their faces the other way.
    void drawMesh(const GpuMesh& mesh, size_t firstInstance, size_t count, bool mirrored);
    // Sends the frame's world-space triangles; draws refer to them by vertex.
    void setWorldVertices(std::span<const WorldVertex> vertices);
    void drawWorldVertices(size_t first, size_t count);
    StaticMesh uploadStatic(std::span<const WorldVertex> vertices, std::span<const uint32_t> indices);
    // Draws `count` indices of `mesh` from `first`.
    void drawStatic(const StaticMesh& mesh, size_t first, size_t count);

private:
    // What the constant attributes are set for: the colour of placed meshes, or the placement and
    // tint of world-space vertices. GL keeps them across draws, so they are set when the kind of
    // draw changes (and after each begin(), as other programs' draws may have read those slots).
    enum class Constants { Unset, Placed, WorldSpace };
    void constantsFor(Constants kind);
    // Points the world-space attributes of the bound vertex array at the bound buffer.
    static void pointWorldAttributes();

    GlState& _gl;
    GlProgram _program;
    GlVertexArray _worldVao;
    GlBuffer _instances, _world;
    size_t _instanceCapacity = 0, _worldCapacity = 0;
    GLint _viewProjectionAt = -1, _eyeAt = -1, _lightAt = -1, _ambientAt = -1, _fogAt = -1, _horizonAt = -1;
    // The uniforms the program holds (kept by GL with it), so an unchanged look is not sent again.
    WorldLook _sentLook{};
    bool _lookSent = false;
    Constants _constants = Constants::Unset;
    // Whether the array buffer bound is the instances' one, which the draws' placement attributes read.
    bool _instancesBound = false;
};

}  // namespace velmora::app
