#pragma once
// The rendering camera: a pinhole looking along its object's forward (+Z), with a vertical field
// of view, clip planes and a background colour. It projects world points into the logical screen
// (Screen.h): pixels, origin bottom-left, Y up, and the distance along the camera's forward.
//
// Camera::main(runtime) is the camera flagged `isMain`, or else the first active, enabled camera of the
// loaded scenes; none when there is no camera.
//
//   Ref<Camera> cam = Camera::main(gameObject().runtime());
//   Vector3 p = cam->worldToScreenPoint(coin.transform().position());   // (px, py, depth)

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace velmora {

class Runtime;

class Camera : public Component {
public:
    float fieldOfView = 60;        // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool isMain = false;           // wins Camera::main over unflagged cameras

    static Ref<Camera> main(Runtime& runtime);

    // (px, py, depth): depth is the distance along the camera's forward; points behind the camera
    // (depth ≤ 0) come out mirrored, as a pinhole projects them, and should not be drawn.
    Vector3 worldToScreenPoint(Vector3 world) const;
    // Camera space: X right, Y up, Z forward.
    Vector3 worldToCameraPoint(Vector3 world) const;
    // The world point at pixel (px, py) and `depth` along the forward.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    // Pixels per world unit at depth 1 (the same horizontally and vertically).
    float focalLength() const;

    static void describe(Fields<Camera>& f);
};

}  // namespace velmora
