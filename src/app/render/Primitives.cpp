#include "app/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::app {
namespace {

void add(PrimitiveMesh& m, Vector3 a, Vector3 b, Vector3 c) {
    Vector3 n = Vector3::cross(b - a, c - a).normalized();
    m.triangles.push_back({a, b, c, n});
}
// Quad a-b-c-d in winding order; degenerate halves (at poles) are dropped.
void addQuad(PrimitiveMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    if (Vector3::cross(b - a, c - a).sqrLength() > 1e-12f) add(m, a, b, c);
    if (Vector3::cross(c - a, d - a).sqrLength() > 1e-12f) add(m, a, c, d);
}

void buildBox(PrimitiveMesh& m, Vector3 s) {
    Vector3 h = s * 0.5f;
    auto p = [&](float x, float y, float z) { return Vector3{x * h.x, y * h.y, z * h.z}; };
    // Each face listed counter-clockwise seen from outside along its normal.
    addQuad(m, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // +X
    addQuad(m, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // -X
    addQuad(m, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // +Y
    addQuad(m, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // -Y
    addQuad(m, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // +Z
    addQuad(m, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // -Z
}

// A surface of revolution around Y from a profile of (radius, y) points running top to bottom.
void revolve(PrimitiveMesh& m, const std::vector<std::array<float, 2>>& profile, Vector3 radiusScale, int n) {
    auto at = [&](size_t i, int k) {
        float ang = 2 * PI * static_cast<float>(k % n) / static_cast<float>(n);
        float r = profile[i][0];
        return Vector3{r * std::cos(ang) * radiusScale.x, profile[i][1], r * std::sin(ang) * radiusScale.z};
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int k = 0; k < n; ++k) addQuad(m, at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i + 1, k));
}

// The sphere's bands from its top pole down to band `to` of its segments / 2.
void buildSphere(PrimitiveMesh& m, Vector3 s, int segments, int to) {
    const int bands = segments / 2;
    std::vector<std::array<float, 2>> profile;
    for (int i = 0; i <= to; ++i) {
        float lat = PI * static_cast<float>(i) / static_cast<float>(bands);
        profile.push_back({std::sin(lat) * 0.5f, std::cos(lat) * 0.5f * s.y});
    }
    profile.front()[0] = 0;   // exact poles keep the mesh closed
    if (to == bands) profile.back()[0] = 0;
    revolve(m, profile, {s.x, 1, s.z}, segments);
}

void buildCylinder(PrimitiveMesh& m, Vector3 s, int segments) {
    float h = s.y * 0.5f;
    revolve(m, {{0, h}, {0.5f, h}, {0.5f, -h}, {0, -h}}, {s.x, 1, s.z}, segments);
}

void buildCapsule(PrimitiveMesh& m, Vector3 s, int segments) {
    // The caps are half-spheres of the diameter; a capsule shorter than that is a sphere.
    float r = 0.5f;
    float capHeight = std::min(std::min(s.x, s.z) * 0.5f, s.y * 0.5f);
    float straight = s.y * 0.5f - capHeight;
    std::vector<std::array<float, 2>> profile;
    const int half = segments / 4;
    for (int i = 0; i <= half; ++i) {
        float lat = 0.5f * PI * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({std::sin(lat) * r, straight + std::cos(lat) * capHeight});
    }
    for (int i = 0; i <= half; ++i) {
        float lat = 0.5f * PI + 0.5f * PI * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({std::sin(lat) * r, -straight + std::cos(lat) * capHeight});
    }
    profile.front()[0] = profile.back()[0] = 0;
    revolve(m, profile, {s.x, 1, s.z}, segments);
}

// A stamped coin: each face sunk inside a rim whose bevels catch the light as it turns. Twice the
// segments of other round shapes, since a coin is seen face on.
void buildCoin(PrimitiveMesh& m, Vector3 s, int segments) {
    const float h = s.y * 0.5f, face = 0.55f * h, edge = 0.6f * h;
    revolve(m,
            {{0, face},
             {0.34f, face},
             {0.39f, h},
             {0.46f, h},
             {0.5f, edge},
             {0.5f, -edge},
             {0.46f, -h},
             {0.39f, -h},
             {0.34f, -face},
             {0, -face}},
            {s.x, 1, s.z}, 2 * segments);
}

void buildQuad(PrimitiveMesh& m, Vector3 s) {
    float x = s.x * 0.5f, y = s.y * 0.5f;
    addQuad(m, {-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0});
}

}  // namespace

PrimitiveMesh buildPrimitive(PrimitiveShape shape, Vector3 size, int segments) {
    segments = std::max(segments / 4 * 4, MIN_ROUND_SEGMENTS);
    PrimitiveMesh m;
    switch (shape) {
        case PrimitiveShape::Box: buildBox(m, size); break;
        case PrimitiveShape::Sphere: buildSphere(m, size, segments, segments / 2); break;
        case PrimitiveShape::Dome: buildSphere(m, size, segments, segments / 4); break;
        case PrimitiveShape::Cylinder: buildCylinder(m, size, segments); break;
        case PrimitiveShape::Capsule: buildCapsule(m, size, segments); break;
        case PrimitiveShape::Quad: buildQuad(m, size); break;
        case PrimitiveShape::Coin: buildCoin(m, size, segments); break;
    }
    return m;
}

int roundSegmentsFor(float pixelRadius, float contrast, PrimitiveShape shape) {
    // A chord of a circle of radius r spanning 2π/n falls r(1 - cos(π/n)) inside it.
    const int around = shape == PrimitiveShape::Coin ? 2 * MIN_ROUND_SEGMENTS : MIN_ROUND_SEGMENTS;
    const float inside = 1 - std::cos(PI / static_cast<float>(around));
    return pixelRadius * inside * std::max(contrast, 0.0f) <= ROUND_TOLERANCE_PX ? MIN_ROUND_SEGMENTS : ROUND_SEGMENTS;
}

}  // namespace velmora::app
