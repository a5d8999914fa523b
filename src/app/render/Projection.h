#pragma once
// The pinhole camera on the CPU side: where points land on screen, whether a mesh's bounding
// sphere can be seen at all (meshes outside the view are not sent), how large it looks (detail
// levels), and the directional light the world is shaded by.
//
// Screen coordinates here are target pixels with the origin top-left.
//
//   Projector view(camera, 540, 960);
//   Vector2 at;
//   if (view.worldToScreen(label.position, at)) ...;

#include "platform/core/Math.h"

namespace velmora::app {

struct CameraView {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60;   // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
};

// Where a mesh sits in the world.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    Vector3 apply(Vector3 local) const { return position + rotation * Vector3::scale(scale, local); }
};

// Detail levels are chosen as on a screen this many rows tall: on a taller one of the same size in
// the hand, a pixel is smaller, and an outline may stray as many pixels further for the same look.
inline constexpr float DETAIL_ROWS = 960;

class Projector {
public:
    Projector(const CameraView& camera, int width, int height);
    // Camera space: X right, Y up, Z the distance in front of the camera.
    Vector3 toView(Vector3 world) const;
    // Pixels (top-left origin) of a camera-space point in front of the near plane.
    Vector2 viewToScreen(Vector3 view) const;
    // Pixels of a world point; false when it is behind the near plane or past the far plane.
    bool worldToScreen(Vector3 world, Vector2& screen) const;
    // Whether any of a camera-space sphere can be seen (inside the side planes, near and far).
    bool sphereVisible(Vector3 viewCenter, float radius) const;
    // Screen radius in pixels of a camera-space sphere; infinite when it reaches the near plane.
    float pixelRadius(Vector3 viewCenter, float radius) const;
    // The same radius in pixels of a screen at most DETAIL_ROWS tall, which detail levels go by.
    float detailRadius(Vector3 viewCenter, float radius) const;
    const CameraView& camera() const { return _camera; }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    CameraView _camera;
    Quaternion _inverseRotation;
    int _width, _height;
    float _focalY, _focalX;   // pixels per unit of x/z and y/z
    float _slopeX, _slopeY;   // half-width and half-height of the view at distance 1
    Vector3 _planeRight, _planeTop;   // unit inward normals of the right and top planes, mirrored for the others
};

// The share of its own colour a thing this far from the eye keeps through distance fog that
// thickens from `fogStart` to `fogEnd` (the world's shader mixes by the fog's square).
float fogContrast(float distance, float fogStart, float fogEnd);

// Light falls along this direction (down, forward and a little to the right).
inline constexpr Vector3 LIGHT_DIRECTION{0.35f, -0.8f, 0.5f};
// Share of a colour kept on faces turned away from the light.
inline constexpr float AMBIENT = 0.45f;

}  // namespace velmora::app
