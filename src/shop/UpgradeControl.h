#pragma once
// Binds a Button on the upgrade screen to one of its operations: the two buy buttons, the play
// button and the debug coins button. It sits on the button's object.
//
//   {"type": "UpgradeControl", "fields": {"_controller": "upgrades", "_action": "START_PLAY"}}

#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "shop/HairModificationController.h"

enum class UpgradeAction : int32_t { LEVEL_UP_LENGHT = 0, LEVEL_UP_VOLUME = 1, START_PLAY = 2, TEST_ADD_100 = 3 };
std::span<const char* const> velmoraEnumNames(UpgradeAction);

class UpgradeControl : public velmora::Component {
public:
    void onEnable() override;
    void onDisable() override;
    static void describe(velmora::Fields<UpgradeControl>& f);

private:
    void clicked();

    velmora::Ref<velmora::Scripts::HairModificationController> _controller;
    UpgradeAction _action = UpgradeAction::START_PLAY;
};
