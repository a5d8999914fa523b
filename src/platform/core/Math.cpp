/*
 * Converts between Euler angles, axis turns, look directions and quaternions, and blends and
 * compares the results. The Y * X * Z product built in euler is the one eulerAngles takes apart,
 * so the two must change together. Lengths near zero are caught before a division and give the
 * identity or a substitute axis.
 */
#include "platform/core/Math.h"

namespace velmora {

float wrapDegrees(float deg) {
    // fmod keeps the sign of its input: -450 gives -90 here, and the next line makes it 270.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;  // fmod of values just under 360 rounds up in print
    return r;
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the turn: 90 degrees about Y gives about (0, 0.707, 0, 0.707).
    float h = degrees * DEG_TO_RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = angleAxis(xDeg, Vector3::right());
    Quaternion qy = angleAxis(yDeg, Vector3::up());
    Quaternion qz = angleAxis(zDeg, Vector3::forward());
    return qy * qx * qz;
}

Quaternion Quaternion::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-9f) return {};
    return {x / l, y / l, z / l, w / l};
}

// Gives q * v * inverse(q) with two cross products instead of two full quaternion products; this
// holds only for a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of q = qY * qX * qZ.
    Quaternion q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: fold the Z turn into Y.
        ex = std::copysign(90.0f, sinX);
        // At 90 degrees of X both arguments of the usual Y formula vanish, so other matrix terms
        // are used: euler(90, 30, 10) reads back as (90, 20, 0), the same rotation.
        ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * RAD_TO_DEG;
        ez = 0;
    } else {
        ex = std::asin(sinX) * RAD_TO_DEG;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * RAD_TO_DEG;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * RAD_TO_DEG;
    }
    return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return {};
    Vector3 r = Vector3::cross(up, f).normalized();
    // `up` is parallel to the view direction, so world forward takes its place; if that is
    // parallel too, the next line settles on right.
    if (r.sqrLength() < 1e-12f) r = Vector3::cross(Vector3::forward(), f).normalized();
    if (r.sqrLength() < 1e-12f) r = Vector3::right();
    Vector3 u = Vector3::cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the component it takes from the root, so the choice keeps
    // that divisor away from zero. A half turn about Y has trace -1 and m11 = 1: the third branch
    // gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    // q and -q are the same rotation.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }  // shortest way
    // For nearly equal rotations sin(th) nears zero, so a straight blend, normalized again,
    // replaces the division by it.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q measure as 0 apart and keeps the result within 0 to 180;
    // the cap guards acos against rounding.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * RAD_TO_DEG;
}

}  // namespace velmora
