#pragma once
// Registers the settings panel and the first launch's title card under the names scene files use
// ("SettingsPanel", "TitleCard").
//
//   registerSettingsTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerSettingsTypes(velmora::TypeRegistry& registry);
