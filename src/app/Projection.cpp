#include "app/Projection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

namespace velmora::app {

Projector::Projector(const CameraView& camera, int width, int height)
    : _camera(camera), _inverseRotation(camera.rotation.normalized().inverse()), _width(width), _height(height) {
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    _focalY = 0.5f * static_cast<float>(height) / std::tan(0.5f * fov * DEG_TO_RAD);
    _focalX = _focalY;   // square pixels
    _slopeX = 0.5f * static_cast<float>(width) / _focalX;
    _slopeY = 0.5f * static_cast<float>(height) / _focalY;
    _planeRight = Vector3{-1, 0, _slopeX}.normalized();
    _planeTop = Vector3{0, -1, _slopeY}.normalized();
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

bool Projector::sphereVisible(Vector3 c, float radius) const {
    if (c.z + radius < _camera.nearClip || c.z - radius > _camera.farClip) return false;
    // The side planes pass through the eye; their inward normals mirror across X and Y.
    const Vector3 left{-_planeRight.x, 0, _planeRight.z}, bottom{0, -_planeTop.y, _planeTop.z};
    return Vector3::dot(_planeRight, c) >= -radius && Vector3::dot(left, c) >= -radius &&
           Vector3::dot(_planeTop, c) >= -radius && Vector3::dot(bottom, c) >= -radius;
}

float Projector::pixelRadius(Vector3 c, float radius) const {
    float nearest = c.z - radius;
    if (nearest <= _camera.nearClip) return std::numeric_limits<float>::infinity();
    return _focalY * radius / nearest;
}

bool Projector::outsideSides(const Vector3 v[3]) const {
    auto all = [&](auto outside) { return outside(v[0]) && outside(v[1]) && outside(v[2]); };
    return all([&](Vector3 p) { return p.x > _slopeX * p.z; }) ||
           all([&](Vector3 p) { return p.x < -_slopeX * p.z; }) ||
           all([&](Vector3 p) { return p.y > _slopeY * p.z; }) || all([&](Vector3 p) { return p.y < -_slopeY * p.z; });
}

float lightFactorFacing(float facing) {
    static_assert(AMBIENT < 1.0f);
    return AMBIENT + (1.0f - AMBIENT) * std::max(0.0f, facing);
}

float lightFactor(Vector3 worldNormal) {
    return lightFactorFacing(-Vector3::dot(worldNormal, LIGHT_DIRECTION.normalized()));
}

void TriangleBatch::clear() {
    _vertices.clear();
    _keys.clear();
    _depths.clear();
    _sorted.clear();
}

namespace {

// Rounds half up, as lround does for these non-negative values, without the library call.
Uint8 channel(float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); }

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

// Mesh space to camera space: columns are the camera-space images of the mesh's axes.
struct ViewMatrix {
    Vector3 x, y, z, origin;
    Vector3 apply(Vector3 p) const { return x * p.x + y * p.y + z * p.z + origin; }
};

// Sorts like the float it holds: negative values below positive ones, each in order.
uint32_t orderedBits(float v) {
    uint32_t u = std::bit_cast<uint32_t>(v);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

}  // namespace

void TriangleBatch::add(const PrimitiveMesh& mesh, const Pose& pose, Color color, std::optional<float> sortDepth) {
    const Projector& p = *_projector;
    _sortDepth = sortDepth;
    const Quaternion toCamera = p.camera().rotation.normalized().inverse();
    // Pose::apply is linear in the point, so its camera-space map is this matrix.
    const ViewMatrix m{toCamera * (pose.rotation * Vector3{pose.scale.x, 0, 0}),
                       toCamera * (pose.rotation * Vector3{0, pose.scale.y, 0}),
                       toCamera * (pose.rotation * Vector3{0, 0, pose.scale.z}), p.toView(pose.position)};
    const Vector3 light = toCamera * LIGHT_DIRECTION.normalized();
    const bool mirrored = pose.scale.x * pose.scale.y * pose.scale.z < 0;
    for (const MeshTriangle& t : mesh.triangles) {
        Vector3 view[3] = {m.apply(t.a), m.apply(t.b), m.apply(t.c)};
        addView(view, mirrored, light, color);
    }
    _sortDepth.reset();
}

void TriangleBatch::addWorld(std::span<const MeshTriangle> triangles, std::span<const Color> colors) {
    const Projector& p = *_projector;
    const Quaternion toCamera = p.camera().rotation.normalized().inverse();
    const ViewMatrix m{toCamera * Vector3::right(), toCamera * Vector3::up(), toCamera * Vector3::forward(),
                       p.toView(Vector3::zero())};
    const Vector3 light = toCamera * LIGHT_DIRECTION.normalized();
    const size_t n = std::min(triangles.size(), colors.size());
    for (size_t i = 0; i < n; ++i) {
        const MeshTriangle& t = triangles[i];
        Vector3 view[3] = {m.apply(t.a), m.apply(t.b), m.apply(t.c)};
        addView(view, false, light, colors[i]);
    }
}

void TriangleBatch::addView(Vector3 view[3], bool mirrored, Vector3 viewLight, Color color) {
    const float nearZ = _projector->camera().nearClip, farZ = _projector->camera().farClip;
    Vector3 n = Vector3::cross(view[1] - view[0], view[2] - view[0]);
    if (mirrored) n = -n;
    // Faces turned away from the eye are hidden by the front of a closed mesh.
    if (Vector3::dot(n, view[0]) >= 0) return;
    if (view[0].z < nearZ && view[1].z < nearZ && view[2].z < nearZ) return;
    if (view[0].z > farZ && view[1].z > farZ && view[2].z > farZ) return;
    if (_projector->outsideSides(view)) return;
    float f = lightFactorFacing(-Vector3::dot(n.normalized(), viewLight));
    SDL_Color c{channel(color.r * f), channel(color.g * f), channel(color.b * f), channel(color.a)};
    split(view, c, 0);
}

void TriangleBatch::split(const Vector3 view[3], SDL_Color color, int level) {
    // Painter's order sorts whole triangles; a long floor triangle would sort behind objects
    // standing on it, so long triangles are cut into four until they are short.
    float longest = std::max(
        {(view[1] - view[0]).sqrLength(), (view[2] - view[1]).sqrLength(), (view[0] - view[2]).sqrLength()});
    const float nearZ = _projector->camera().nearClip;
    if (view[0].z < nearZ && view[1].z < nearZ && view[2].z < nearZ) return;
    if (level > 0 && _projector->outsideSides(view)) return;
    // Far away the same sorting error covers fewer pixels, so pieces may grow with the distance.
    const float nearest = std::max(std::min({view[0].z, view[1].z, view[2].z}), nearZ);
    const float edge = SPLIT_EDGE * std::max(1.0f, nearest / SPLIT_NEAR_DEPTH);
    if (level < MAX_SPLITS && longest > edge * edge) {
        Vector3 ab = (view[0] + view[1]) * 0.5f, bc = (view[1] + view[2]) * 0.5f, ca = (view[2] + view[0]) * 0.5f;
        const Vector3 parts[4][3] = {{view[0], ab, ca}, {ab, view[1], bc}, {ca, bc, view[2]}, {ab, bc, ca}};
        for (auto& p : parts) split(p, color, level + 1);
        return;
    }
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
        float depth = _sortDepth ? *_sortDepth : std::max({tri[0]->z, tri[1]->z, tri[2]->z});
        // The index below the depth keeps equal depths in submission order, so frames don't flicker.
        _keys.push_back((uint64_t{~orderedBits(depth)} << 32) | static_cast<uint32_t>(_keys.size()));
        _depths.push_back(depth);
    }
}

void TriangleBatch::sortBackToFront() {
    std::sort(_keys.begin(), _keys.end());
    _sorted.resize(_vertices.size());
    _sortedDepths.resize(_keys.size());
    for (size_t i = 0; i < _keys.size(); ++i) {
        std::copy_n(&_vertices[static_cast<size_t>(_keys[i] & 0xffffffffu) * 3], 3, &_sorted[i * 3]);
        _sortedDepths[i] = _depths[static_cast<size_t>(_keys[i] & 0xffffffffu)];
    }
}

size_t TriangleBatch::firstNearerThan(float depth) const {
    auto it = std::partition_point(_sortedDepths.begin(), _sortedDepths.end(), [&](float d) { return d >= depth; });
    return static_cast<size_t>(it - _sortedDepths.begin());
}

}  // namespace velmora::app
