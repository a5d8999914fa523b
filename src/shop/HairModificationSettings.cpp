#include "shop/HairModificationSettings.h"

#include "shop/SaturatingInt.h"

namespace velmora::Scripts {

void HairModificationSettings::describe(velmora::Fields<HairModificationSettings>& f) {
    f("_lenghtCost", &HairModificationSettings::_lenghtCost)("_volumeCost", &HairModificationSettings::_volumeCost)(
        "_lenghtValue", &HairModificationSettings::_lenghtValue)("_volumeValue",
                                                                 &HairModificationSettings::_volumeValue)(
        "_lenghtLevel", &HairModificationSettings::_lenghtLevel)("_volumeLevel",
                                                                 &HairModificationSettings::_volumeLevel);
}

int HairModificationSettings::getLevel(ModificationType type) const {
    return type == ModificationType::LENGT ? _lenghtLevel : _volumeLevel;
}

void HairModificationSettings::setLevel(ModificationType type, int value) {
    (type == ModificationType::LENGT ? _lenghtLevel : _volumeLevel) = value;
}

void HairModificationSettings::updateLevel(ModificationType type) { setLevel(type, saturatingAdd(getLevel(type), 1)); }

int HairModificationSettings::getCost(ModificationType type, int level) const {
    return (type == ModificationType::LENGT ? _lenghtCost : _volumeCost).at(static_cast<size_t>(level));
}

float HairModificationSettings::getValue(ModificationType type, int level) const {
    return (type == ModificationType::LENGT ? _lenghtValue : _volumeValue).at(static_cast<size_t>(level));
}

std::optional<int> HairModificationSettings::findCost(ModificationType type, int level) const {
    const std::vector<int>& costs = type == ModificationType::LENGT ? _lenghtCost : _volumeCost;
    if (level < 0 || static_cast<size_t>(level) >= costs.size()) return std::nullopt;
    return costs[static_cast<size_t>(level)];
}

int HairModificationSettings::maxLevel(ModificationType type) const {
    return static_cast<int>((type == ModificationType::LENGT ? _lenghtValue : _volumeValue).size());
}

bool HairModificationSettings::checkMax(ModificationType type) const { return getLevel(type) >= maxLevel(type); }

}  // namespace velmora::Scripts
