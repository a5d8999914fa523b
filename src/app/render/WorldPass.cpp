#include "app/render/WorldPass.h"

#include <cstddef>
#include <vector>

#include "app/render/Shaders.h"

namespace velmora::app {
namespace {

const void* at(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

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

    // Meshes: positions and normals from the mesh's buffer (bound per draw), placement per instance.
    _meshVao = newVertexArray();
    glBindVertexArray(_meshVao.get());
    glEnableVertexAttribArray(WORLD_POSITION);
    glEnableVertexAttribArray(WORLD_NORMAL);
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    for (unsigned i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(WORLD_MODEL_X + i);
        glVertexAttribDivisor(WORLD_MODEL_X + i, 1);
    }
    // World-space vertices: position and colour; the placement attributes stay constant.
    _worldVao = newVertexArray();
    glBindVertexArray(_worldVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, _world.get());
    const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
    glEnableVertexAttribArray(WORLD_POSITION);
    glVertexAttribPointer(WORLD_POSITION, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, position)));
    glEnableVertexAttribArray(WORLD_NORMAL);
    glVertexAttribPointer(WORLD_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, normal)));
    glEnableVertexAttribArray(WORLD_COLOR);
    glVertexAttribPointer(WORLD_COLOR, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(WorldVertex, color)));
    glBindVertexArray(0);
    return true;
}

void WorldPass::begin(const WorldLook& look) {
    glUseProgram(_program.get());
    glUniformMatrix4fv(_viewProjectionAt, 1, GL_FALSE, look.viewProjection.data());
    glUniform3f(_eyeAt, look.eye.x, look.eye.y, look.eye.z);
    glUniform3f(_lightAt, look.light.x, look.light.y, look.light.z);
    glUniform1f(_ambientAt, look.ambient);
    glUniform2f(_fogAt, look.fogStart, look.fogEnd);
    glUniform3f(_horizonAt, look.horizon.r, look.horizon.g, look.horizon.b);
}

GpuMesh WorldPass::upload(const PrimitiveMesh& mesh) const {
    // Position and normal of each corner.
    std::vector<Vector3> corners;
    corners.reserve(mesh.triangles.size() * 6);
    for (const MeshTriangle& t : mesh.triangles) {
        const Vector3 n = faceNormal(t);
        corners.insert(corners.end(), {t.a, n, t.b, n, t.c, n});
    }
    GpuMesh out{newBuffer(), static_cast<int>(corners.size() / 2)};
    glBindBuffer(GL_ARRAY_BUFFER, out.buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vector3)), corners.data(),
                 GL_STATIC_DRAW);
    return out;
}

void WorldPass::setInstances(std::span<const MeshInstance> instances) {
    uploadInPlace(GL_ARRAY_BUFFER, _instances.get(), _instanceCapacity, instances.data(), instances.size_bytes());
}

void WorldPass::drawMesh(const GpuMesh& mesh, size_t firstInstance, size_t count, bool mirrored) {
    if (count == 0 || mesh.vertices == 0) return;
    glBindVertexArray(_meshVao.get());
    // The colour attribute stays off: constant white, so the tint alone colours the mesh.
    glVertexAttrib4f(WORLD_COLOR, 1, 1, 1, 1);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer.get());
    glVertexAttribPointer(WORLD_POSITION, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vector3), at(0));
    glVertexAttribPointer(WORLD_NORMAL, 3, GL_FLOAT, GL_FALSE, 2 * sizeof(Vector3), at(sizeof(Vector3)));
    glBindBuffer(GL_ARRAY_BUFFER, _instances.get());
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const size_t base = firstInstance * sizeof(MeshInstance);
    glVertexAttribPointer(WORLD_MODEL_X, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, x)));
    glVertexAttribPointer(WORLD_MODEL_X + 1, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, y)));
    glVertexAttribPointer(WORLD_MODEL_X + 2, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, z)));
    glVertexAttribPointer(WORLD_TINT, 4, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshInstance, tint)));
    // Meshes wind outward; seen through the camera's projection that is clockwise on screen.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertices, static_cast<GLsizei>(count));
    glFrontFace(GL_CW);
}

void WorldPass::setWorldVertices(std::span<const WorldVertex> vertices) {
    uploadInPlace(GL_ARRAY_BUFFER, _world.get(), _worldCapacity, vertices.data(), vertices.size_bytes());
}

void WorldPass::drawWorldVertices(size_t first, size_t count) {
    if (count == 0) return;
    glBindVertexArray(_worldVao.get());
    glVertexAttrib4f(WORLD_MODEL_X, 1, 0, 0, 0);
    glVertexAttrib4f(WORLD_MODEL_X + 1, 0, 1, 0, 0);
    glVertexAttrib4f(WORLD_MODEL_X + 2, 0, 0, 1, 0);
    glVertexAttrib4f(WORLD_TINT, 1, 1, 1, 1);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace velmora::app
