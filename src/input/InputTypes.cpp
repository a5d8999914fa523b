/*
 * Ties the InputController class to its name in the registry.
 */
#include "input/InputTypes.h"

#include "input/InputController.h"
#include "platform/core/TypeRegistry.h"

void registerInputTypes(velmora::TypeRegistry& registry) {
    registry.addComponent<RoruzaVIRovudarodizor::InputController>("InputController");
}
