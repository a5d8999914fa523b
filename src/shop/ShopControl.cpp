/*
 * Forwards the clicks of the Button on its own object to one shop operation, picked by the _action
 * field. The listener is added on enable and removed on disable, so repeated enabling does not
 * stack up calls.
 */
#include "shop/ShopControl.h"

#include <array>

#include "platform/ui/Elements.h"

using namespace velmora;

namespace {
// Must keep the order of ShopAction, as the position stands for the value: SET_HAIR is 3 and sits
// at index 3.
constexpr std::array<const char*, 5> SHOP_ACTION_NAMES = {"SET_GENERAL", "SET_BARRETE", "SET_ELASTIC_BAND", "SET_HAIR",
                                                          "END_SHOPPING"};
}

std::span<const char* const> velmoraEnumNames(ShopAction) { return SHOP_ACTION_NAMES; }

void ShopControl::describe(Fields<ShopControl>& f) {
    f("_shop", &ShopControl::_shop)("_action", &ShopControl::_action);
}

void ShopControl::onEnable() {
    if (auto button = getComponent<Button>()) button->onClick.add(this, &ShopControl::clicked);
}

void ShopControl::onDisable() {
    if (auto button = getComponent<Button>()) button->onClick.remove(this, &ShopControl::clicked);
}

void ShopControl::clicked() {
    if (!_shop) return;
    switch (_action) {
        case ShopAction::SET_GENERAL: _shop->setGeneral(); break;
        case ShopAction::SET_BARRETE: _shop->setBarrete(); break;
        case ShopAction::SET_ELASTIC_BAND: _shop->setElasticBand(); break;
        case ShopAction::SET_HAIR: _shop->setHair(); break;
        case ShopAction::END_SHOPPING: _shop->endShopping(); break;
    }
}
