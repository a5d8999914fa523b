#pragma once
// Registers the panels and elements that hide and show under the names scene files use
// ("UIPanel", "NotificationPanel", "HidableButton", "HidableRectTransform").
//
//   registerHidableTypes(runtime.registry());

namespace velmora {
class TypeRegistry;
}

void registerHidableTypes(velmora::TypeRegistry& registry);
