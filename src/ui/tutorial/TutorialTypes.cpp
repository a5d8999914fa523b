/*
 * Binds each overlay class to the string scene files use for it, so changing a string here breaks
 * the scenes that still write it.
 */
#include "ui/tutorial/TutorialTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/tutorial/Tutorial.h"

void registerTutorialTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor::UI::Tutorial;
    registry.addComponent<Tutorial>("Tutorial");
    registry.addComponent<TapToPlayTutorial>("TapToPlayTutorial");
    registry.addComponent<PulseTutorial>("PulseTutorial");
    registry.addComponent<HoldToAvoidTutorial>("HoldToAvoidTutorial");
}
