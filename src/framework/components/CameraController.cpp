#include "framework/components/CameraController.h"

#include "platform/core/InstanceSlot.h"
#include "platform/core/Log.h"

namespace RoruzaVIRovudarodizor {

namespace {
// Holds the shared instance in the runtime, so it lives and dies with the game.
struct CameraControllerSlot : velmora::Service {
    CameraController instance;
};
}  // namespace

CameraController& CameraController::Instance() {
    CameraControllerSlot& slot = velmora::tickedService<CameraControllerSlot>();
    // The switcher warns into the log of the runtime whose slot holds it.
    slot.instance._runtime = &slot.runtime();
    return slot.instance;
}

void CameraController::ChangeCameraTo(velmora::Ref<velmora::VirtualCamera> camera,
                                      velmora::Ref<velmora::Transform> lookAt) {
    // A camera missing from the scene set-up must not stop the game; the switch is skipped.
    if (!camera) {
        velmora::Debug::logWarning(*_runtime,
                                   "CameraController.ChangeCameraTo: the camera is none; the switch is skipped");
        return;
    }
    // A current camera destroyed since keeps its place in the order through the last priority given.
    const int priority = (_currentCamera ? _currentCamera->priority() : _lastPriority) + 1;
    camera->setPriority(priority);
    _lastPriority = priority;
    _currentCamera = camera;
    if (lookAt) camera->setLookAt(lookAt);
}

}  // namespace RoruzaVIRovudarodizor
