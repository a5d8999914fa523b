#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/WorldPose.h"

namespace velmora {

namespace {

// Squared distance between segments [p1,q1] and [p2,q2] (closest points by clamped parameters).
float segmentSegmentSqr(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrLength(), e = d2.sqrLength(), f = Vector3::dot(d2, r);
    float s = 0, t = 0;
    if (a < 1e-12f && e < 1e-12f) return r.sqrLength();
    if (a < 1e-12f) {
        t = clamp01(f / e);
    } else {
        float c = Vector3::dot(d1, r);
        if (e < 1e-12f) {
            s = clamp01(-c / a);
        } else {
            float b = Vector3::dot(d1, d2);
            float denom = a * e - b * b;
            s = denom > 1e-12f ? clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) { t = 0; s = clamp01(-c / a); }
            else if (t > 1) { t = 1; s = clamp01((b - c) / a); }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrLength();
}

struct BoxAxes {
    Vector3 axis[3];
};

BoxAxes axesOf(Quaternion q) { return {{q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()}}; }

float pointBoxSqr(Vector3 p, const WorldShape& box) {
    Quaternion inv = box.rotation.inverse();
    Vector3 local = inv * (p - box.center);
    Vector3 h = box.halfExtents;
    Vector3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
    return (local - clamped).sqrLength();
}

// Distance from a point of the segment to a convex box is convex in the segment parameter, so a
// golden-section search finds the minimum.
float segmentBoxSqr(Vector3 a, Vector3 b, const WorldShape& box) {
    auto at = [&](float t) { return pointBoxSqr(a + (b - a) * t, box); };
    if ((b - a).sqrLength() < 1e-12f) return at(0);
    constexpr float G = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - G * (hi - lo), x2 = lo + G * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    while (hi - lo > 1e-5f) {
        if (f1 == 0 || f2 == 0) return 0;
        if (f1 < f2) { hi = x2; x2 = x1; f2 = f1; x1 = hi - G * (hi - lo); f1 = at(x1); }
        else { lo = x1; x1 = x2; f1 = f2; x2 = lo + G * (hi - lo); f2 = at(x2); }
    }
    return std::min({f1, f2, at(0), at(1)});
}

// Separating axes: the three faces of each box and the nine edge cross products.
bool boxBox(const WorldShape& a, const WorldShape& b) {
    BoxAxes A = axesOf(a.rotation), B = axesOf(b.rotation);
    Vector3 d = b.center - a.center;
    auto separated = [&](Vector3 axis) {
        float len2 = axis.sqrLength();
        if (len2 < 1e-10f) return false;   // parallel edges: covered by the face axes
        float ra = std::fabs(Vector3::dot(A.axis[0], axis)) * a.halfExtents.x +
                   std::fabs(Vector3::dot(A.axis[1], axis)) * a.halfExtents.y +
                   std::fabs(Vector3::dot(A.axis[2], axis)) * a.halfExtents.z;
        float rb = std::fabs(Vector3::dot(B.axis[0], axis)) * b.halfExtents.x +
                   std::fabs(Vector3::dot(B.axis[1], axis)) * b.halfExtents.y +
                   std::fabs(Vector3::dot(B.axis[2], axis)) * b.halfExtents.z;
        // A small slack keeps exactly touching faces overlapping despite rounding.
        return std::fabs(Vector3::dot(d, axis)) > ra + rb + 1e-5f * std::sqrt(len2);
    };
    for (int i = 0; i < 3; ++i)
        if (separated(A.axis[i]) || separated(B.axis[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(Vector3::cross(A.axis[i], B.axis[j]))) return false;
    return true;
}

constexpr float TOUCH_SLACK = 1e-5f;

bool within(float distSqr, float reach) {
    float r = reach + TOUCH_SLACK;
    return distSqr <= r * r;
}

}  // namespace

Bounds WorldShape::bounds() const {
    switch (kind) {
        case Kind::Box: {
            BoxAxes ax = axesOf(rotation);
            Vector3 e;
            for (int i = 0; i < 3; ++i) {
                float h = axisComponent(halfExtents, i);
                e += Vector3{std::fabs(ax.axis[i].x), std::fabs(ax.axis[i].y), std::fabs(ax.axis[i].z)} * h;
            }
            return {center - e, center + e};
        }
        case Kind::Sphere: {
            Vector3 r{radius, radius, radius};
            return {center - r, center + r};
        }
        case Kind::Capsule: {
            Vector3 r{radius, radius, radius};
            Vector3 lo{std::min(segmentA.x, segmentB.x), std::min(segmentA.y, segmentB.y), std::min(segmentA.z, segmentB.z)};
            Vector3 hi{std::max(segmentA.x, segmentB.x), std::max(segmentA.y, segmentB.y), std::max(segmentA.z, segmentB.z)};
            return {lo - r, hi + r};
        }
    }
    return {center, center};
}

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    auto segA = [](const WorldShape& s) { return s.kind == K::Capsule ? s.segmentA : s.center; };
    auto segB = [](const WorldShape& s) { return s.kind == K::Capsule ? s.segmentB : s.center; };
    if (a.kind == K::Box && b.kind == K::Box) return boxBox(a, b);
    if (a.kind == K::Box) return within(segmentBoxSqr(segA(b), segB(b), a), b.radius);
    if (b.kind == K::Box) return within(segmentBoxSqr(segA(a), segB(a), b), a.radius);
    return within(segmentSegmentSqr(segA(a), segB(a), segA(b), segB(b)), a.radius + b.radius);
}

}  // namespace velmora
