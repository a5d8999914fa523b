/*
 * Reduces a camera and a target size to a focal length and side planes, then answers from them
 * where points land, which spheres can show and how large they look. World points pass through
 * toView first, while the sphere queries expect centres already in camera space. No method alters
 * the stored values, so a changed camera or size needs a new Projector.
 */
#include "app/render/Projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::app {

Projector::Projector(const CameraView& camera, int width, int height)
    : _camera(camera), _inverseRotation(camera.rotation.normalized().inverse()), _width(width), _height(height) {
    // Keeps the tangent below finite and above zero, since it is divided by.
    float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    // At 960 rows and 60 degrees this is 480 / tan(30°), about 831 pixels.
    _focalY = 0.5f * static_cast<float>(height) / std::tan(0.5f * fov * DEG_TO_RAD);
    _focalX = _focalY;   // square pixels
    _slopeX = 0.5f * static_cast<float>(width) / _focalX;
    _slopeY = 0.5f * static_cast<float>(height) / _focalY;
    // A point on the right edge has x = _slopeX * z, so its dot product is zero; unit length makes
    // the others distances comparable with a radius.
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
    // On failure `screen` stays untouched; success can still give pixels outside the target's
    // sides.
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

float Projector::detailRadius(Vector3 c, float radius) const {
    // A 1920-row target halves the radius; infinity stays infinite.
    return pixelRadius(c, radius) * std::min(1.0f, DETAIL_ROWS / static_cast<float>(_height));
}

float fogContrast(float distance, float fogStart, float fogEnd) {
    const float fog = clamp01((distance - fogStart) / (fogEnd - fogStart));
    // Halfway through the fog, 0.75 remains.
    return 1 - fog * fog;
}

}  // namespace velmora::app
