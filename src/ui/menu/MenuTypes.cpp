/*
 * Hands the menu component and its controller to a type registry under their lookup strings.
 */
#include "ui/menu/MenuTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/menu/Menu.h"

void registerMenuTypes(velmora::TypeRegistry& registry) {
    using namespace RoruzaVIRovudarodizor::UI::Menu;
    registry.addComponent<Menu>("Menu");
    registry.addComponent<MenuController>("MenuController");
}
