/*
 * Shows and hides a decoration's additional parts together with the decoration, by passing its own
 * enable and disable on to every part that is set.
 */
#include "shop/Decoration.h"

using namespace velmora;

void Decoration::describe(Fields<Decoration>& f) {
    f("_type", &Decoration::_type)("_place", &Decoration::_place)("_cost", &Decoration::_cost)(
        "_additionalParts", &Decoration::_additionalParts);
}

void Decoration::onEnable() { setPartsActive(true); }

void Decoration::onDisable() { setPartsActive(false); }

void Decoration::setPartsActive(bool active) {
    for (auto& part : _additionalParts)
        if (part) part->setActive(active);
}
