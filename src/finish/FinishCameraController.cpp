/*
 * Chooses which virtual camera leads by changing priorities alone; neither is switched off.
 * Missing cameras are skipped.
 */
#include "finish/FinishCameraController.h"

using namespace velmora;

namespace velmora::Scripts::Finish {

void FinishCameraController::describe(Fields<FinishCameraController>& f) {
    f.required("_startFinishCamera", &FinishCameraController::_startFinishCamera)
        .required("_shopCamera", &FinishCameraController::_shopCamera);
}

void FinishCameraController::setFinishCamera() {
    if (_startFinishCamera) _startFinishCamera->setPriority(FINISH_PRIORITY);
}

void FinishCameraController::setBraidEnd(Ref<Transform> target) {
    if (!_startFinishCamera || !target) return;
    Transform& camera = _startFinishCamera->transform();
    // Detached before it is placed, so the former parent's movement no longer carries the camera
    // along.
    camera.setParent(nullptr, true);
    camera.setPosition(target->position());
    _startFinishCamera->setFollow(target);
}

void FinishCameraController::setShopCamera() {
    if (_startFinishCamera) _startFinishCamera->setPriority(SHOP_FINISH_PRIORITY);
    if (_shopCamera) _shopCamera->setPriority(SHOP_PRIORITY);
}

// Zero also stands for a missing camera, so callers check shopCamera() first to avoid cutting to
// the origin.
Vector3 FinishCameraController::getShopCameraPosition() const {
    return _shopCamera ? _shopCamera->transform().position() : Vector3::zero();
}

}  // namespace velmora::Scripts::Finish
