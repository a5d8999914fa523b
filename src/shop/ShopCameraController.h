#pragma once
// The shop's four virtual cameras: the selected one gets 17, the other three 16, so the shop
// outranks every run and finish camera.
//
//   shopCameras->setHead();

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

class ShopCameraController : public velmora::Component {
public:
    void setGeneral();
    void setRubber();
    void setHead();
    void setBraid();

    static void describe(velmora::Fields<ShopCameraController>& f);

private:
    void select(const velmora::Ref<velmora::VirtualCamera>& selected);

    velmora::Ref<velmora::VirtualCamera> _generalCamera;
    velmora::Ref<velmora::VirtualCamera> _rubberBandCamera;
    velmora::Ref<velmora::VirtualCamera> _braidCamera;
    velmora::Ref<velmora::VirtualCamera> _headCamera;
    int _activateValue = 17;
    int _deactivateValue = 16;
};
