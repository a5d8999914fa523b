/*
 * Forwards the clicks of the Button on its own object to one operation of the upgrade screen,
 * picked by the _action field. It listens only between enable and disable, and a click without a
 * controller set does nothing.
 */
#include "shop/UpgradeControl.h"

#include <array>

#include "platform/ui/Elements.h"

using namespace velmora;

namespace {
// Must keep the order of UpgradeAction, as the position stands for the value: START_PLAY is 2 and
// sits at index 2.
constexpr std::array<const char*, 4> UPGRADE_ACTION_NAMES = {"LEVEL_UP_LENGHT", "LEVEL_UP_VOLUME", "START_PLAY",
                                                             "TEST_ADD_100"};
}

std::span<const char* const> velmoraEnumNames(UpgradeAction) { return UPGRADE_ACTION_NAMES; }

void UpgradeControl::describe(Fields<UpgradeControl>& f) {
    f("_controller", &UpgradeControl::_controller)("_action", &UpgradeControl::_action);
}

void UpgradeControl::onEnable() {
    if (auto button = getComponent<Button>()) button->onClick.add(this, &UpgradeControl::clicked);
}

void UpgradeControl::onDisable() {
    if (auto button = getComponent<Button>()) button->onClick.remove(this, &UpgradeControl::clicked);
}

void UpgradeControl::clicked() {
    if (!_controller) return;
    switch (_action) {
        case UpgradeAction::LEVEL_UP_LENGHT: _controller->levelUpLenght(); break;
        case UpgradeAction::LEVEL_UP_VOLUME: _controller->levelUpVolume(); break;
        case UpgradeAction::START_PLAY: _controller->startPlay(); break;
        case UpgradeAction::TEST_ADD_100: _controller->testAdd100(); break;
    }
}
