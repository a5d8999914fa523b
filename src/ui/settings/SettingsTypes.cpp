/*
 * Hands the settings panel and the title card to a type registry under their lookup strings.
 */
#include "ui/settings/SettingsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/settings/SettingsPanel.h"
#include "ui/settings/TitleCard.h"

void registerSettingsTypes(velmora::TypeRegistry& registry) {
    registry.addComponent<SettingsPanel>("SettingsPanel");
    registry.addComponent<TitleCard>("TitleCard");
}
