/*
 * Runs the shop as a set of panels of which one is shown at a time, each opened together with its
 * camera. start wires the decoration buttons and hides the joystick; setGeneral hides the level
 * panel and opens the overview, the category methods swap the panel and redraw the buttons, and
 * endShopping brings joystick and level panel back and wins the level. Prices and counts are not
 * kept here but asked of the decoration controller at each refresh.
 */
#include "shop/ShopUIController.h"

#include <string>

#include "platform/core/Runtime.h"
#include "run/VelmoraGameManager.h"

using namespace velmora;

namespace velmora::Scripts::DecorationSystem {

void ShopUIController::describe(Fields<ShopUIController>& f) {
    f.required("_cameraController", &ShopUIController::_cameraController)
        .required("_decorationController", &ShopUIController::_decorationController)
        .required("_generalPanel", &ShopUIController::_generalPanel)
        .required("_buyBarretePanel", &ShopUIController::_buyBarretePanel)
        .required("_buyElasticPanel", &ShopUIController::_buyElasticPanel)
        .required("_buyHairRingPanel", &ShopUIController::_buyHairRingPanel)
        .required("_barreteText", &ShopUIController::_barreteText)
        .required("_elasticText", &ShopUIController::_elasticText)
        .required("_hairRingText", &ShopUIController::_hairRingText)("_allButtons", &ShopUIController::_allButtons);
    // The shop opens only from a finish; without one its cameras and panels are never needed.
    f.requiredOnlyWith("FinishController");
}

void ShopUIController::start() {
    // The purchase must be handled before the buttons are redrawn, or a bought decoration keeps
    // showing its price until the next refresh.
    if (_decorationController) _decorationController->subscribeButtons();
    for (auto& button : _allButtons)
        if (button) button->PressButton.add(this, &ShopUIController::setButtonsSetting);
    // The reference is kept so that endShopping can turn the same joystick on again.
    _joystick = gameObject().runtime().findObjectOfType<Joystick>();
    if (_joystick) _joystick->gameObject().setActive(false);
}

// Undoes the subscriptions made in start, so a button that outlives this screen does not call into
// it.
void ShopUIController::onDestroy() {
    for (auto& button : _allButtons)
        if (button) button->PressButton.remove(this, &ShopUIController::setButtonsSetting);
}

// Takes a kind only to fit the PressButton event; the category methods call it without one. Every
// button is redrawn, whichever was pressed.
void ShopUIController::setButtonsSetting(DecorationType) {
    if (!_decorationController) return;
    for (auto& button : _allButtons) {
        if (!button) continue;
        // A price of 0 or less makes the button available: 250 passes false with "250", 0 passes
        // true with "0".
        const int price = _decorationController->getButtonSettings(button->getType());
        button->setAwailability(price <= 0, std::to_string(price));
    }
}

// The counts are fetched on every call, so returning from a category panel replaces the texts
// written before a purchase.
void ShopUIController::setGeneral() {
    auto manager = VelmoraGameManager::Instance();
    if (manager)
        if (auto panel = manager->getLevelPanel()) panel->setActive(false);
    showPanel(_generalPanel);
    if (_decorationController) {
        if (_barreteText)
            _barreteText->text = _decorationController->getAwailableUpgradeAsText(DecorationPlace::BRAID_PLACE);
        if (_elasticText)
            _elasticText->text = _decorationController->getAwailableUpgradeAsText(DecorationPlace::RUBBER_BAND_PLACE);
        if (_hairRingText)
            _hairRingText->text = _decorationController->getAwailableUpgradeAsText(DecorationPlace::HEAD_PLACE);
    }
    if (_cameraController) _cameraController->setGeneral();
}

void ShopUIController::setBarrete() {
    showPanel(_buyBarretePanel);
    if (_cameraController) _cameraController->setBraid();
    setButtonsSetting();
}

void ShopUIController::setElasticBand() {
    showPanel(_buyElasticPanel);
    if (_cameraController) _cameraController->setHead();
    setButtonsSetting();
}

void ShopUIController::setHair() {
    showPanel(_buyHairRingPanel);
    if (_cameraController) _cameraController->setRubber();
    setButtonsSetting();
}

// The others go off before the chosen panel goes on, so two never show together. The chosen one is
// left out of the loop, so reopening it does not switch it off and on. A null panel just closes
// the rest.
void ShopUIController::showPanel(const Ref<GameObject>& panel) {
    for (const Ref<GameObject>* each : {&_generalPanel, &_buyBarretePanel, &_buyElasticPanel, &_buyHairRingPanel})
        if (*each && *each != panel) (*each)->setActive(false);
    if (panel) panel->setActive(true);
}

void ShopUIController::endShopping() {
    // Done before the manager check, so the joystick returns even when there is no manager and the
    // level cannot be won.
    if (_joystick) _joystick->gameObject().setActive(true);
    auto manager = VelmoraGameManager::Instance();
    if (!manager) return;
    manager->win();
    if (auto panel = manager->getLevelPanel()) panel->setActive(true);
}

}  // namespace velmora::Scripts::DecorationSystem
