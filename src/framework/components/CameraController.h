#pragma once
// The framework's camera switcher: one shared instance that makes a virtual camera current by
// raising its priority one above the camera made current before (101 for the first), so the
// camera brain always blends to the camera named last.
//
//   CameraController::Instance().ChangeCameraTo(shopCamera, shopTarget);

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Ref.h"

namespace velmora {
class Runtime;
}

namespace RoruzaVIRovudarodizor {

class CameraController {
public:
    // Priority base for the first switch.
    static constexpr int StartPriority = 100;

    // The shared instance, made on first access; one per runtime, so a new game starts afresh.
    static CameraController& Instance();

    // The camera made current last; none at first (or once it has been destroyed).
    velmora::Ref<velmora::VirtualCamera> CurrentCamera() const { return _currentCamera; }

    // Raises `camera` above the current one and makes it current; a given `lookAt` becomes its
    // look-at target, none keeps the one it has. A camera that is none is skipped with a warning.
    void ChangeCameraTo(velmora::Ref<velmora::VirtualCamera> camera, velmora::Ref<velmora::Transform> lookAt = {});

private:
    velmora::Ref<velmora::VirtualCamera> _currentCamera;
    int _lastPriority = StartPriority;   // used when the current camera is gone
    velmora::Runtime* _runtime = nullptr;
};

}  // namespace RoruzaVIRovudarodizor
