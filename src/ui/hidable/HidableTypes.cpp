/*
 * Hands the panel and sliding-element classes to a type registry, so that each can be found by its
 * string; the two sliding kinds are concrete classes over one template.
 */
#include "ui/hidable/HidableTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/hidable/HidableUI.h"

void registerHidableTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor::UI::HidableUI;
    registry.addComponent<UIPanel>("UIPanel");
    registry.addComponent<NotificationPanel>("NotificationPanel");
    registry.addComponent<HidableButton>("HidableButton");
    registry.addComponent<HidableRectTransform>("HidableRectTransform");
}
