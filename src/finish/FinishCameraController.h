#pragma once
// The finish's two virtual cameras: the one that watches the braid rise and the shop's overview.
// The finish outranks the run's cameras (1, 2) with 3, the shop then takes 15 and drops the
// finish camera to 1.
//
//   _cameraController->setBraidEnd(target);   // the rise camera now follows the braid end
//   _cameraController->setShopCamera();

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace velmora::Scripts::Finish {

class FinishCameraController : public velmora::Component {
public:
    static constexpr int FINISH_PRIORITY = 3;
    static constexpr int SHOP_FINISH_PRIORITY = 1;
    static constexpr int SHOP_PRIORITY = 15;

    // The rise camera goes live.
    void setFinishCamera();
    // The rise camera leaves its parent, moves to `target` and follows it.
    void setBraidEnd(velmora::Ref<velmora::Transform> target);
    // The shop camera goes live over the rise camera.
    void setShopCamera();
    // Where the shop camera stands, for cutting the main camera there at once.
    velmora::Vector3 getShopCameraPosition() const;

    velmora::Ref<velmora::VirtualCamera> shopCamera() const { return _shopCamera; }

    static void describe(velmora::Fields<FinishCameraController>& f);

private:
    velmora::Ref<velmora::VirtualCamera> _startFinishCamera;
    velmora::Ref<velmora::VirtualCamera> _shopCamera;
};

}  // namespace velmora::Scripts::Finish
