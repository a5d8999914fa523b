/*
 * Keeps meshes in GL buffers and draws them with a single shader program. Call init() once, then
 * begin() before each run of draws; setInstances() and setWorldVertices() fill the shared buffers
 * that later draws read. Placed meshes take transform and tint per instance, while world-space
 * vertices carry their own colour and take the transform and tint as constants. Two members mirror
 * GL's state between calls, _constants and _instancesBound, so code here that binds another array
 * buffer has to clear the second.
 */
#include "app/render/WorldPass.h"

#include <cstddef>
#include <map>
#include <tuple>

#include "app/render/Shaders.h"

namespace velmora::app {
namespace {

// GL takes a byte offset into the bound buffer through a pointer parameter, hence the cast.
const void* at(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

// Swapping b and c flips the sign: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle without
// area gives a zero vector.
Vector3 faceNormal(const MeshTriangle& t) { return Vector3::cross(t.b - t.a, t.c - t.a); }

bool WorldPass::init(std::string& error) {
    _program = buildProgram(WORLD_VERTEX_SHADER, WORLD_FRAGMENT_SHADER, error);
    if (!_program.get()) return false;
    const GLuint p = _program.get();
    _viewProjectionAt = glGetUniformLocation(p, "uViewProjection");
    _eyeAt = glGetUniformLocation(p, "uEye");
    _lightAt = glGetUniformLocation(p, "uLight");
    _ambientAt = glGetUniformLocation(p, "uAmbient");
    _fogAt = glGetUniformLocation(p, "uFog");
    _horizonAt = glGetUniformLocation(p, "uHorizon");
    _instances = newBuffer();
    _world = newBuffer();

    // World-space vertices: position and colour; the placement attributes stay constant.
    _worldVao = newVertexArray();
    // A vertex array records the buffer bound when an attribute is pointed, so both binds have to
    // come before pointWorldAttributes().
    _gl.bindVertexArray(_worldVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _world.get());
    pointWorldAttributes();
    return true;
}

void WorldPass::pointWorldAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
    glEnableVertexAttribArray(WORLD_POSITION);
    glVertexAttribPointer(WORLD_POSITION, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, position)));
    glEnableVertexAttribArray(WORLD_NORMAL);
    glVertexAttribPointer(WORLD_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, normal)));
    glEnableVertexAttribArray(WORLD_COLOR);
    glVertexAttribPointer(WORLD_COLOR, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, color)));
}

void WorldPass::constantsFor(Constants kind) {
    if (kind == _constants) return;
    _constants = kind;
    if (kind == Constants::Placed) {
        // The colour attribute stays off: constant white, so the tint alone colours the mesh.
        glVertexAttrib4f(WORLD_COLOR, 1, 1, 1, 1);
        return;
    }
    // World-space vertices are placed nowhere, and not tinted.
    glVertexAttrib4f(WORLD_MODEL_X, 1, 0, 0, 0);
    // Each slot is one row of the transform, its fourth number the shift along that axis; together
    // the three rows are the identity.
    glVertexAttrib4f(WORLD_MODEL_X + 1, 0, 1, 0, 0);
    glVertexAttrib4f(WORLD_MODEL_X + 2, 0, 0, 1, 0);
    glVertexAttrib4f(WORLD_TINT, 1, 1, 1, 1);
}

void WorldPass::begin(const WorldLook& look) {
    // The program must be in use before the uniforms below, as glUniform writes to the current
    // one.
    _gl.useProgram(_program.get());
    // GL starts out counter-clockwise: a first frame's first draw must cull as every later one does.
    _gl.frontFace(GL_CW);
    _constants = Constants::Unset;
    // Another array buffer may have been bound since the last pass, so the first drawMesh() binds
    // its own again.
    _instancesBound = false;
    if (_lookSent && look == _sentLook) return;
    _sentLook = look;
    _lookSent = true;
    glUniformMatrix4fv(_viewProjectionAt, 1, GL_FALSE, look.viewProjection.data());
    glUniform3f(_eyeAt, look.eye.x, look.eye.y, look.eye.z);
    glUniform3f(_lightAt, look.light.x, look.light.y, look.light.z);
    glUniform1f(_ambientAt, look.ambient);
    // Folds (distance - start) / (end - start) into a scale and an offset. With a start of 10 and
    // an end of 50 they are 0.025 and -0.25, so a distance of 30 gives 0.5. The two distances must
    // differ.
    const float fogScale = 1 / (look.fogEnd - look.fogStart);
    glUniform2f(_fogAt, fogScale, -look.fogStart * fogScale);
    glUniform3f(_horizonAt, look.horizon.r, look.horizon.g, look.horizon.b);
}

// Works in two passes. For a quad of triangles (A,B,C) and (A,C,D), the first pass makes vertex 0
// at C and 1 at D; the second adds A as 2 and B as 3 and reuses C. The indices come out as 2,3,0
// and 2,0,1: four vertices instead of six.
IndexedMesh indexMesh(const PrimitiveMesh& mesh) {
    IndexedMesh out;
    out.vertices.reserve(mesh.triangles.size() * 2);
    out.indices.resize(mesh.triangles.size() * 3);
    // First each triangle's own last corner, so that every place some face ends at has a vertex...
    std::map<std::tuple<float, float, float>, uint32_t> at;
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const MeshTriangle& t = mesh.triangles[i];
        // Position and normal are separate entries, so a vertex's index is half the entry count.
        const auto index = static_cast<uint32_t>(out.vertices.size() / 2);
        out.vertices.insert(out.vertices.end(), {t.c, faceNormal(t)});
        out.indices[i * 3 + 2] = index;
        // Where several triangles end at one place, each keeps its own vertex for its normal; the
        // map remembers the first, for other corners to share.
        at.try_emplace({t.c.x, t.c.y, t.c.z}, index);
    }
    // ...then the first two corners point at one of those, or at a new vertex where none ends.
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const MeshTriangle& t = mesh.triangles[i];
        for (size_t k = 0; k < 2; ++k) {
            const Vector3 p = k == 0 ? t.a : t.b;
            auto [it, added] = at.try_emplace({p.x, p.y, p.z}, static_cast<uint32_t>(out.vertices.size() / 2));
            // The normal can stay zero: no triangle has its last corner here, and flat shading
            // reads only that one.
            if (added) out.vertices.insert(out.vertices.end(), {p, Vector3{}});
            out.indices[i * 3 + k] = it->second;
        }
    }
    return out;
}

GpuMesh WorldPass::upload(const PrimitiveMesh& mesh) {
    const IndexedMesh indexed = indexMesh(mesh);
    GpuMesh out{newVertexArray(), newBuffer(), newBuffer(), static_cast<int>(indexed.vertices.size() / 2),
                static_cast<int>(indexed.indices.size())};
    _gl.bindVertexArray(out.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, out.buffer.get());
    // The array buffer bound is now this mesh's, so the next drawMesh() must not point its
    // placement at it.
    _instancesBound = false;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexed.vertices.size() * sizeof(Vector3)),
                 indexed.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(WORLD_POSITION);
    glVertexAttribPointer(WORLD_POSITION, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vector3), at(0));
    glEnableVertexAttribArray(WORLD_NORMAL);
    glVertexAttribPointer(WORLD_NORMAL, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vector3), at(sizeof(Vector3)));
    // The placement and tint come per instance; each draw points them at its own instances.
    for (unsigned i = 0; i < 4; ++i) {
        // The fourth turn serves the tint, so WORLD_TINT has to be the slot right after the three
        // rows. A divisor of 1 advances the value once per instance rather than per vertex.
        glEnableVertexAttribArray(WORLD_MODEL_X + i);
        glVertexAttribDivisor(WORLD_MODEL_X + i, 1);
    }
    // The element buffer binding belongs to the vertex array, so it is made while that array is
    // bound; draws then get the indices by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexed.indices.size() * sizeof(uint32_t)),
                 indexed.indices.data(), GL_STATIC_DRAW);
    return out;
}

void WorldPass::setInstances(std::span<const MeshInstance> instances) {
    uploadInPlace(GL_ARRAY_BUFFER, _instances.get(), _instanceCapacity, instances.data(), instances.size_bytes());
    _instancesBound = false;
}

void WorldPass::drawMesh(const GpuMesh& mesh, size_t firstInstance, size_t count, bool mirrored) {
    if (count == 0 || mesh.corners == 0) return;
    _gl.bindVertexArray(mesh.vertexArray.get());
    constantsFor(Constants::Placed);
    if (!_instancesBound) {
        // The array buffer binding is not part of a vertex array, so it survives the switch from
        // mesh to mesh and one bind serves a run of draws.
        glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
        _instancesBound = true;
    }
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    // The first instance is chosen by shifting the pointers, not by the draw call: with 64-byte
    // instances, firstInstance 3 starts at byte 192. That is why they are set again for each draw.
    const size_t base = firstInstance * sizeof(MeshInstance);
    glVertexAttribPointer(WORLD_MODEL_X, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, x)));
    glVertexAttribPointer(WORLD_MODEL_X + 1, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, y)));
    glVertexAttribPointer(WORLD_MODEL_X + 2, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, z)));
    glVertexAttribPointer(WORLD_TINT, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, tint)));
    // Meshes wind outward; seen through the camera's projection that is clockwise on screen.
    _gl.frontFace(mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.corners, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

void WorldPass::setWorldVertices(std::span<const WorldVertex> vertices) {
    uploadInPlace(GL_ARRAY_BUFFER, _world.get(), _worldCapacity, vertices.data(), vertices.size_bytes());
    _instancesBound = false;
}

// Both numbers count vertices, so a range of whole triangles has a count divisible by three.
void WorldPass::drawWorldVertices(size_t first, size_t count) {
    if (count == 0) return;
    _gl.bindVertexArray(_worldVao.get());
    constantsFor(Constants::WorldSpace);
    // A mirrored drawMesh() may have left the winding the other way round.
    _gl.frontFace(GL_CW);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

// Uses the same vertex layout as the shared world buffer, so drawStatic() needs the same constants
// as drawWorldVertices(). Indices count from the start of `vertices`.
StaticMesh WorldPass::uploadStatic(std::span<const WorldVertex> vertices, std::span<const uint32_t> indices) {
    StaticMesh out{newVertexArray(), newBuffer(), newBuffer()};
    _gl.bindVertexArray(out.vertexArray.get());
    glBindBuffer(GL_ARRAY_BUFFER, out.buffer.get());
    _instancesBound = false;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    pointWorldAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_STATIC_DRAW);
    return out;
}

void WorldPass::drawStatic(const StaticMesh& mesh, size_t first, size_t count) {
    if (count == 0) return;
    _gl.bindVertexArray(mesh.vertexArray.get());
    constantsFor(Constants::WorldSpace);
    _gl.frontFace(GL_CW);
    // `first` counts indices while GL wants bytes: first 6 becomes byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, at(first * sizeof(uint32_t)));
}

}  // namespace velmora::app
