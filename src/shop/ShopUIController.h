#pragma once
// The shop screen: the general panel with the owned/total counts of the three categories, one
// panel of decoration buttons per category, each framed by its camera, and the leave control
// that wins the level. Barrettes count the braid place, elastic bands the rubber-band place and
// hair rings the head place; elastic bands use the head camera and hair rings the rubber-band
// camera.
//
//   shop->setGeneral();   // the finish opens the shop

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/services/Joystick.h"
#include "platform/ui/Elements.h"
#include "shop/DecorationButton.h"
#include "shop/DecorationController.h"
#include "shop/ShopCameraController.h"

namespace velmora::Scripts::DecorationSystem {

class ShopUIController : public velmora::Component {
public:
    void setGeneral();
    void setBarrete();
    void setElasticBand();
    void setHair();
    // Leaves the shop: the level is won.
    void endShopping();
    // Refreshes every button; the kind is not used.
    void setButtonsSetting(DecorationType type = DecorationType::NONE);

    void start() override;
    void onDestroy() override;
    static void describe(velmora::Fields<ShopUIController>& f);

private:
    void showPanel(const velmora::Ref<velmora::GameObject>& panel);

    velmora::Ref<ShopCameraController> _cameraController;
    velmora::Ref<DecorationController> _decorationController;
    velmora::Ref<velmora::GameObject> _generalPanel;
    velmora::Ref<velmora::GameObject> _buyBarretePanel;
    velmora::Ref<velmora::GameObject> _buyElasticPanel;
    velmora::Ref<velmora::GameObject> _buyHairRingPanel;
    velmora::Ref<velmora::Text> _barreteText;
    velmora::Ref<velmora::Text> _elasticText;
    velmora::Ref<velmora::Text> _hairRingText;
    std::vector<velmora::Ref<DecorationButton>> _allButtons;
    velmora::Ref<velmora::Joystick> _joystick;
};

}  // namespace velmora::Scripts::DecorationSystem
