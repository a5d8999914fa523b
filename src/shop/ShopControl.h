#pragma once
// Binds a Button of the shop screen to one of its operations: the three category buttons, a
// category panel's way back to the overview, and the control that leaves the shop. It sits on
// the button's object.
//
//   {"type": "ShopControl", "fields": {"_shop": "shop", "_action": "END_SHOPPING"}}

#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "shop/ShopUIController.h"

enum class ShopAction : int32_t {
    SET_GENERAL = 0,
    SET_BARRETE = 1,
    SET_ELASTIC_BAND = 2,
    SET_HAIR = 3,
    END_SHOPPING = 4
};
std::span<const char* const> velmoraEnumNames(ShopAction);

class ShopControl : public velmora::Component {
public:
    void onEnable() override;
    void onDisable() override;
    static void describe(velmora::Fields<ShopControl>& f);

private:
    void clicked();

    velmora::Ref<velmora::Scripts::DecorationSystem::ShopUIController> _shop;
    ShopAction _action = ShopAction::SET_GENERAL;
};
