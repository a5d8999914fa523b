/*
 * Switches the shop view by priority alone: each set method hands its camera to select, which
 * rewrites the priority of all four.
 */
#include "shop/ShopCameraController.h"

using namespace velmora;

void ShopCameraController::describe(Fields<ShopCameraController>& f) {
    f.required("_generalCamera", &ShopCameraController::_generalCamera)
        .required("_rubberBandCamera", &ShopCameraController::_rubberBandCamera)
        .required("_braidCamera", &ShopCameraController::_braidCamera)
        .required("_headCamera", &ShopCameraController::_headCamera)(
            "_activateValue", &ShopCameraController::_activateValue)("_deactivateValue",
                                                                     &ShopCameraController::_deactivateValue);
}

void ShopCameraController::setGeneral() { select(_generalCamera); }
void ShopCameraController::setRubber() { select(_rubberBandCamera); }
void ShopCameraController::setHead() { select(_headCamera); }
void ShopCameraController::setBraid() { select(_braidCamera); }

// Writing all four every time means no earlier selection has to be remembered. Cameras not set in
// the scene are skipped, and a null selection drops the remaining ones to _deactivateValue.
void ShopCameraController::select(const Ref<VirtualCamera>& selected) {
    for (const Ref<VirtualCamera>* camera : {&_generalCamera, &_rubberBandCamera, &_braidCamera, &_headCamera})
        if (*camera) (*camera)->setPriority(*camera == selected ? _activateValue : _deactivateValue);
}
