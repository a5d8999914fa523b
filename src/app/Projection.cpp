#include "app/Projection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora::app {

Projector::Projector(const CameraView& camera, int width, int height)
    : _camera(camera), _inverseRotation(camera.rotation.normalized().inverse()), _width(width), _height(height) {
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    _focalY = 0.5f * static_cast<float>(height) / std::tan(0.5f * fov * DEG_TO_RAD);
    _focalX = _focalY;   // square pixels
}

Vector3 Projector::toView(Vector3 world) const { return _inverseRotation * (world - _camera.position); }

Vector2 Projector::viewToScreen(Vector3 v) const {
    return {0.5f * static_cast<float>(_width) + _focalX * v.x / v.z,
            0.5f * static_cast<float>(_height) - _focalY * v.y / v.z};
}

bool Projector::worldToScreen(Vector3 world, Vector2& screen) const {
    Vector3 v = toView(world);
    if (v.z < _camera.nearClip || v.z > _camera.farClip) return false;
    screen = viewToScreen(v);
    return true;
}

float lightFactor(Vector3 worldNormal) {
    static_assert(AMBIENT < 1.0f);
    float lit = std::max(0.0f, -Vector3::dot(worldNormal, LIGHT_DIRECTION.normalized()));
    return AMBIENT + (1.0f - AMBIENT) * lit;
}

void TriangleBatch::clear() {
    _vertices.clear();
    _depth.clear();
    _sorted.clear();
}

namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }

// Sutherland–Hodgman against z = near; a triangle becomes up to a quad.
int clipNear(const Vector3 in[3], float nearZ, Vector3 out[4]) {
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = in[i];
        const Vector3& b = in[(i + 1) % 3];
        bool aIn = a.z >= nearZ, bIn = b.z >= nearZ;
        if (aIn) out[n++] = a;
        if (aIn != bIn) out[n++] = Vector3::lerp(a, b, (nearZ - a.z) / (b.z - a.z));
    }
    return n;
}

}  // namespace

void TriangleBatch::add(const PrimitiveMesh& mesh, const Pose& pose, Color color) {
    const Projector& p = *_projector;
    const Vector3 camPos = p.camera().position;
    const bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0;
    for (const MeshTriangle& t : mesh.triangles) {
        Vector3 wa = pose.apply(t.a), wb = pose.apply(t.b), wc = pose.apply(t.c);
        Vector3 n = Vector3::cross(wb - wa, wc - wa);
        if (mirrored) n = -n;
        // Faces turned away from the eye are hidden by the front of a closed mesh.
        if (Vector3::dot(n, wa - camPos) >= 0) continue;
        Vector3 view[3] = {p.toView(wa), p.toView(wb), p.toView(wc)};
        float nearZ = p.camera().nearClip, farZ = p.camera().farClip;
        if (view[0].z < nearZ && view[1].z < nearZ && view[2].z < nearZ) continue;
        if (view[0].z > farZ && view[1].z > farZ && view[2].z > farZ) continue;
        float f = lightFactor(n.normalized());
        SDL_Color c{channel(color.r * f), channel(color.g * f), channel(color.b * f), channel(color.a)};
        split(view, c, 0);
    }
}

void TriangleBatch::split(const Vector3 view[3], SDL_Color color, int level) {
    // Painter's order sorts whole triangles; a long floor triangle would sort behind objects
    // standing on it, so long triangles are cut into four until they are short.
    float longest = std::max({(view[1] - view[0]).sqrLength(), (view[2] - view[1]).sqrLength(),
                              (view[0] - view[2]).sqrLength()});
    if (level < MAX_SPLITS && longest > SPLIT_EDGE * SPLIT_EDGE) {
        Vector3 ab = (view[0] + view[1]) * 0.5f, bc = (view[1] + view[2]) * 0.5f, ca = (view[2] + view[0]) * 0.5f;
        const Vector3 parts[4][3] = {{view[0], ab, ca}, {ab, view[1], bc}, {ca, bc, view[2]}, {ab, bc, ca}};
        for (auto& p : parts) split(p, color, level + 1);
        return;
    }
    const float nearZ = _projector->camera().nearClip;
    if (view[0].z < nearZ && view[1].z < nearZ && view[2].z < nearZ) return;
    if (view[0].z >= nearZ && view[1].z >= nearZ && view[2].z >= nearZ) {
        emit(view, 3, color);
    } else {
        Vector3 clipped[4];
        emit(clipped, clipNear(view, nearZ, clipped), color);
    }
}

void TriangleBatch::emit(const Vector3* view, int count, SDL_Color color) {
    // Fan out of the clipped polygon.
    for (int i = 1; i + 1 < count; ++i) {
        const Vector3* tri[3] = {&view[0], &view[i], &view[i + 1]};
        for (const Vector3* v : tri) {
            Vector2 s = _projector->viewToScreen(*v);
            _vertices.push_back(SDL_Vertex{SDL_FPoint{s.x, s.y}, color, SDL_FPoint{0, 0}});
        }
        // The farthest corner: floor pieces then sort behind what stands on them.
        _depth.push_back(std::max({tri[0]->z, tri[1]->z, tri[2]->z}));
    }
}

void TriangleBatch::sortBackToFront() {
    _order.resize(_depth.size());
    std::iota(_order.begin(), _order.end(), 0);
    // Stable, so equal depths keep submission order and frames don't flicker.
    std::stable_sort(_order.begin(), _order.end(), [&](int a, int b) { return _depth[a] > _depth[b]; });
    _sorted.resize(_vertices.size());
    for (size_t i = 0; i < _order.size(); ++i)
        std::copy_n(&_vertices[static_cast<size_t>(_order[i]) * 3], 3, &_sorted[i * 3]);
}

}  // namespace velmora::app
