#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"

namespace velmora {

// Points this close to the camera plane would divide by zero; they sit just in front instead.
constexpr float MIN_DEPTH = 1e-6f;

namespace {
// The logical screen of the camera's own runtime, in pixels.
Vector2 screenSize(const Camera& camera) {
    const ScreenService& screen = camera.gameObject().runtime().service<ScreenService>();
    return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}
}  // namespace

void Camera::describe(Fields<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("backgroundColor", &Camera::backgroundColor)("isMain", &Camera::isMain);
}

Ref<Camera> Camera::main(Runtime& runtime) {
    // Asked for every drawn frame: walks the cameras in place rather than listing them.
    Camera* first = nullptr;
    Camera* found = nullptr;
    runtime.forEachObjectOfType<Camera>([&](Camera& cam) {
        if (!cam.enabled()) return true;
        if (cam.isMain) {
            found = &cam;
            return false;
        }
        if (!first) first = &cam;
        return true;
    });
    return Ref<Camera>(found ? found : first);
}

float Camera::focalLength() const {
    float half = std::clamp(fieldOfView, 1e-3f, 179.999f) * 0.5f * DEG_TO_RAD;
    return screenSize(*this).y * 0.5f / std::tan(half);
}

Vector3 Camera::worldToCameraPoint(Vector3 world) const {
    return transform().rotation().inverse() * (world - transform().position());
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    Vector3 v = worldToCameraPoint(world);
    float depth = std::fabs(v.z) < MIN_DEPTH ? (v.z < 0 ? -MIN_DEPTH : MIN_DEPTH) : v.z;
    float f = focalLength();
    const Vector2 size = screenSize(*this);
    return {size.x * 0.5f + v.x / depth * f, size.y * 0.5f + v.y / depth * f, v.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    float f = focalLength();
    const Vector2 size = screenSize(*this);
    Vector3 v{(screen.x - size.x * 0.5f) / f * screen.z, (screen.y - size.y * 0.5f) / f * screen.z, screen.z};
    return transform().position() + transform().rotation() * v;
}

}  // namespace velmora
