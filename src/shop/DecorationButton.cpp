/*
 * Passes a click on the Button of the same object on as PressButton, carrying this button's kind,
 * and switches between the owned look and the priced look. Clicks are listened to only while the
 * component is enabled.
 */
#include "shop/DecorationButton.h"

namespace velmora::Scripts::DecorationSystem {

void DecorationButton::describe(Fields<DecorationButton>& f) {
    f("_type", &DecorationButton::_type)
        .required("_text", &DecorationButton::_text)
        .required("_awailabilityIcon", &DecorationButton::_awailabilityIcon)
        .required("_cristalIcon", &DecorationButton::_cristalIcon);
}

void DecorationButton::onEnable() {
    // Each enable is paired with the remove in onDisable, so hiding and showing the shop does not
    // pile up handlers that would raise PressButton several times per click.
    if (auto button = getComponent<Button>()) button->onClick.add(this, &DecorationButton::Press);
}

void DecorationButton::onDisable() {
    if (auto button = getComponent<Button>()) button->onClick.remove(this, &DecorationButton::Press);
}

void DecorationButton::Press() {
    if (!PressButton.empty()) PressButton.invoke(_type);
}

void DecorationButton::setAwailability(bool awailable, const std::string& cost) {
    if (awailable) {
        if (_awailabilityIcon) _awailabilityIcon->gameObject().setActive(false);
        if (_cristalIcon) _cristalIcon->gameObject().setActive(false);
        if (_text) _text->gameObject().setActive(false);
        return;
    }
    if (_awailabilityIcon) _awailabilityIcon->gameObject().setActive(true);
    if (_cristalIcon) _cristalIcon->gameObject().setActive(true);
    if (_text) _text->text = cost;
}

}  // namespace velmora::Scripts::DecorationSystem
