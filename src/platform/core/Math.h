/*
 * Supplies small value types for positions, rotations and colours, plus the scalar helpers that go
 * with them. Quaternion builds on Vector3: it is made from axes or directions given as vectors,
 * and multiplying it by a vector turns that vector. Turns compose from right to left, so in a * b
 * the turn b acts first. Rotating a vector, inverting and slerp rely on unit quaternions and do
 * not check for them, while eulerAngles and angle normalize their input themselves.
 */
#pragma once
// Vectors, quaternions and colours for the runtime.
// World axes: X right, Y up, Z forward. Euler angles are degrees applied Z, then X, then Y;
// reading them back gives each angle in [0, 360).
//
//   Quaternion q = Quaternion::euler(0, 90, 0);   // a quarter turn to the right
//   Vector3 v = q * Vector3::forward();           // (1, 0, 0)

#include <algorithm>
#include <cmath>

namespace velmora {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG_TO_RAD = PI / 180.0f;
constexpr float RAD_TO_DEG = 180.0f / PI;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison with no tolerance, here and in the other types: two computations that
    // should agree may differ in the last bit and compare unequal.
    constexpr bool operator==(const Vector2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrLength() const { return x * x + y * y; }
    Vector2 normalized() const {
        float l = length();
        // A vector too short to have a reliable direction becomes zero instead of being divided by
        // almost nothing, so callers can test the result for zero.
        return l > 1e-6f ? *this / l : Vector2{};
    }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    // Avoids the square root, so compare it with a squared threshold: for a distance of 3, test
    // against 9.
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(sqrLength()); }
    // The result has length 1 or is exactly zero; lookRotation depends on the zero case to notice
    // a missing direction or parallel axes.
    Vector3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vector3{};
    }
    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters, as swapping the arguments flips the sign: up cross forward is right,
    // forward cross up is left. Parallel vectors give zero.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // `t` is not clamped: 0 gives a, 1 gives b up to rounding, and 1.5 goes half the distance past
    // b.
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float distance(Vector3 a, Vector3 b) { return (a - b).length(); }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    // The default w of 1 makes a fresh quaternion the identity, not an all-zero value that
    // describes no rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {}; }
    // Compares components, so q and -q are unequal although they turn a vector alike; use angle to
    // compare rotations.
    constexpr bool operator==(const Quaternion&) const = default;

    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Degrees, applied Z then X then Y.
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
    // Rotation that looks along forward with the given up direction.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Takes the shorter way round. `t` is not clamped, and both ends should have unit length.
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(Quaternion a, Quaternion b);

    // Each angle in [0, 360).
    Vector3 eulerAngles() const;
    // Flipping the vector part undoes the turn only at unit length; otherwise the product with the
    // original is not the identity.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;
    // Not commutative. With quarter turns qX and qY, (qY * qX) * forward is (0, -1, 0), because X
    // tips forward down and Y leaves that alone; (qX * qY) * forward is (1, 0, 0).
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
};

struct Color {
    // Defaults to opaque white; components are stored as given, with no clamping to 0..1.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Goes past the ends when `t` leaves 0..1: from 10 to 20 at 1.5 gives 25. Pass `t` through clamp01
// to stay between them.
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float deg);

}  // namespace velmora
