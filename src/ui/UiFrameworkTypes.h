#pragma once
// Registers the UI framework's and the swipe input's components under the names scene files
// use ("Tutorial", "TapToPlayTutorial", "PulseTutorial", "HoldToAvoidTutorial", "Feedback",
// "FeedbackController", "UIPanel", "NotificationPanel", "HidableButton",
// "HidableRectTransform", "InputController").
//
//   registerUiFrameworkTypes(runtime.registry());

namespace velmora { class TypeRegistry; }

void registerUiFrameworkTypes(velmora::TypeRegistry& registry);
