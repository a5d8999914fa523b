/*
 * Maps bare class names to component types, most of which live in nested namespaces, so the
 * strings in scene files carry no namespace.
 */
#include "ui/UiFrameworkTypes.h"

#include "input/InputController.h"
#include "platform/core/TypeRegistry.h"
#include "ui/feedback/Feedback.h"
#include "ui/hidable/HidableUI.h"
#include "ui/tutorial/Tutorial.h"

void registerUiFrameworkTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor;
    using namespace RoruzaVIRovudarodizor::UI;
    // Namespace and class share a name here, hence the doubled qualifier; the same holds for
    // Feedback below.
    registry.addComponent<Tutorial::Tutorial>("Tutorial");
    registry.addComponent<Tutorial::TapToPlayTutorial>("TapToPlayTutorial");
    registry.addComponent<Tutorial::PulseTutorial>("PulseTutorial");
    registry.addComponent<Tutorial::HoldToAvoidTutorial>("HoldToAvoidTutorial");
    registry.addComponent<Feedback::Feedback>("Feedback");
    registry.addComponent<Feedback::FeedbackController>("FeedbackController");
    registry.addComponent<HidableUI::UIPanel>("UIPanel");
    registry.addComponent<HidableUI::NotificationPanel>("NotificationPanel");
    registry.addComponent<HidableUI::HidableButton>("HidableButton");
    registry.addComponent<HidableUI::HidableRectTransform>("HidableRectTransform");
    // Needs no inner namespace, unlike the entries above.
    registry.addComponent<InputController>("InputController");
}
