#pragma once
// A decoration's button in the shop: shows the price with the currency and "not owned" icons
// until the decoration is owned, and raises PressButton with its kind when the Button on the
// same object is clicked.
//
//   button->PressButton.add(this, &DecorationController::pressButton);
//   button->setAwailability(false, "150");

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/ui/Elements.h"
#include "shop/DecorationType.h"

namespace velmora::Scripts::DecorationSystem {

class DecorationButton : public velmora::Component {
public:
    velmora::Event<DecorationType> PressButton;

    // Bound to the button's click.
    void Press();
    // Owned: price and icons hidden; otherwise icons shown and the price reads `cost`.
    void setAwailability(bool awailable, const std::string& cost);
    DecorationType getType() const { return _type; }

    void onEnable() override;
    void onDisable() override;
    static void describe(velmora::Fields<DecorationButton>& f);

private:
    DecorationType _type = DecorationType::NONE;
    velmora::Ref<velmora::Text> _text;
    velmora::Ref<velmora::Image> _awailabilityIcon;
    velmora::Ref<velmora::Image> _cristalIcon;
};

}  // namespace velmora::Scripts::DecorationSystem
