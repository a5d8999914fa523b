#include "platform/physics/Physics.h"

#include <algorithm>
#include <limits>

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
            if (t < 0) {
                t = 0;
                s = clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrLength();
}

struct BoxAxes {
    Vector3 axis[3];
};

BoxAxes axesOf(Quaternion q) { return {{q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()}}; }

// Squared distance from the segment to the box, in closed form: in the box's frame each
// coordinate's excess over the box is linear in the segment parameter between the points where
// it crosses a face, so between those points the squared distance is one quadratic, minimised
// exactly on its stretch.
float segmentBoxSqr(Vector3 a, Vector3 b, const WorldShape& box) {
    Quaternion inv = box.rotation.inverse();
    const Vector3 la = inv * (a - box.center), ld = inv * (b - a);
    const float p[3] = {la.x, la.y, la.z}, d[3] = {ld.x, ld.y, ld.z};
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float face : {-h[i], h[i]}) {
            float t = (face - p[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    // At most eight: an insertion sort (GCC 12 at -O2 misreads std::sort on a small array).
    for (int k = 1; k < n; ++k)
        for (int j = k; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    float best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        const float mid = 0.5f * (t0 + t1);
        // f(t) = A t² + 2 B t + C over the coordinates outside the box on this stretch.
        float A = 0, B = 0, C = 0;
        for (int i = 0; i < 3; ++i) {
            float at = p[i] + d[i] * mid;
            float offset = at > h[i] ? p[i] - h[i] : at < -h[i] ? p[i] + h[i] : 0;
            if (offset == 0 && at >= -h[i] && at <= h[i]) continue;
            A += d[i] * d[i];
            B += offset * d[i];
            C += offset * offset;
        }
        float t = A > 0 ? std::clamp(-B / A, t0, t1) : t0;
        best = std::min(best, std::max(0.0f, (A * t + 2 * B) * t + C));
    }
    return best;
}

// Squared distance from a point to the box: the segment of a sphere, in one turn into the box's frame.
float pointBoxSqr(Vector3 a, const WorldShape& box) {
    const Vector3 l = box.rotation.inverse() * (a - box.center);
    const float p[3] = {l.x, l.y, l.z}, h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float excess = p[i] > h[i] ? p[i] - h[i] : p[i] < -h[i] ? p[i] + h[i] : 0;
        sum += excess * excess;
    }
    return sum;
}

// Squared distance from a placed sphere's or capsule's segment to the box.
float roundBoxSqr(const WorldShape& round, const WorldShape& box) {
    if (round.kind == WorldShape::Kind::Sphere) return pointBoxSqr(round.center, box);
    return segmentBoxSqr(round.segmentA, round.segmentB, box);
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
            Vector3 lo{std::min(segmentA.x, segmentB.x), std::min(segmentA.y, segmentB.y),
                       std::min(segmentA.z, segmentB.z)};
            Vector3 hi{std::max(segmentA.x, segmentB.x), std::max(segmentA.y, segmentB.y),
                       std::max(segmentA.z, segmentB.z)};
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
    if (a.kind == K::Box) return within(roundBoxSqr(b, a), b.radius);
    if (b.kind == K::Box) return within(roundBoxSqr(a, b), a.radius);
    return within(segmentSegmentSqr(segA(a), segB(a), segA(b), segB(b)), a.radius + b.radius);
}

}  // namespace velmora
