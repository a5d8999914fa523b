/*
 * Answers level, price and value questions for the two braid upgrades from one pair of lists and
 * one stored level per type. The length of the value list alone decides the last level; cost lists
 * are never used for that. Levels are stored as given and clamped when getLevel reads them, while
 * problems() looks at the raw fields so that a bad level still shows up there.
 */
#include "shop/HairModificationSettings.h"

#include <algorithm>

#include "shop/SaturatingInt.h"

namespace velmora::Scripts {

void HairModificationSettings::describe(velmora::Fields<HairModificationSettings>& f) {
    f("_lenghtCost", &HairModificationSettings::_lenghtCost)("_volumeCost", &HairModificationSettings::_volumeCost)(
        "_lenghtValue", &HairModificationSettings::_lenghtValue)("_volumeValue",
                                                                 &HairModificationSettings::_volumeValue)(
        "_lenghtLevel", &HairModificationSettings::_lenghtLevel)("_volumeLevel",
                                                                 &HairModificationSettings::_volumeLevel);
}

// A level outside its table (a settings fault, reported by problems()) is read as the nearest end
// of the table, so prices and labels stay within the lists.
int HairModificationSettings::getLevel(ModificationType type) const {
    // maxLevel is never below 0, so the clamp bounds stay in order even for an empty table, which
    // reads as level 0.
    return std::clamp(type == ModificationType::LENGT ? _lenghtLevel : _volumeLevel, 0, maxLevel(type));
}

// Stores the value unchecked: with three values, setting 7 keeps 7 in the field and getLevel then
// returns 3.
void HairModificationSettings::setLevel(ModificationType type, int value) {
    (type == ModificationType::LENGT ? _lenghtLevel : _volumeLevel) = value;
}

// Counts on from the clamped level, so a stored -4 becomes 1 and not -3.
void HairModificationSettings::updateLevel(ModificationType type) { setLevel(type, saturatingAdd(getLevel(type), 1)); }

// at() throws std::out_of_range for a level outside the list; a negative level turns into a huge
// index in the cast and throws as well.
int HairModificationSettings::getCost(ModificationType type, int level) const {
    return (type == ModificationType::LENGT ? _lenghtCost : _volumeCost).at(static_cast<size_t>(level));
}

float HairModificationSettings::getValue(ModificationType type, int level) const {
    return (type == ModificationType::LENGT ? _lenghtValue : _volumeValue).at(static_cast<size_t>(level));
}

// Keeps a listed price of 0 apart from a missing one: with costs 50, 100, 200, 0, level 3 gives 0
// and level 4 gives none.
std::optional<int> HairModificationSettings::findCost(ModificationType type, int level) const {
    const std::vector<int>& costs = type == ModificationType::LENGT ? _lenghtCost : _volumeCost;
    if (level < 0 || static_cast<size_t>(level) >= costs.size()) return std::nullopt;
    return costs[static_cast<size_t>(level)];
}

// Three values give 3, the level reached after the last purchase. Purchases therefore use entries
// 0 to 2, and getValue at the last level itself is out of range.
int HairModificationSettings::maxLevel(ModificationType type) const {
    return static_cast<int>((type == ModificationType::LENGT ? _lenghtValue : _volumeValue).size());
}

std::vector<HairModificationSettings::Problem> HairModificationSettings::problems() const {
    std::vector<Problem> out;
    struct Table {
        const char* level;
        const char* cost;
        int current;
        size_t costs;
        size_t values;
    };
    for (const Table& t :
         {Table{"_lenghtLevel", "_lenghtCost", _lenghtLevel, _lenghtCost.size(), _lenghtValue.size()},
          Table{"_volumeLevel", "_volumeCost", _volumeLevel, _volumeCost.size(), _volumeValue.size()}}) {
        const std::string level = "level " + std::to_string(t.current);
        // The sign is tested first because the cast below would turn -1 into a huge number and
        // report it as past the last level.
        if (t.current < 0) out.push_back({t.level, level + " is below 0: levels count purchases from 0"});
        else if (static_cast<size_t>(t.current) > t.values)
            out.push_back({t.level, level + " is past the table's last level " + std::to_string(t.values)});
        // Equal lengths pass, since the last purchase is made at entry values - 1. Two prices for
        // three values are reported: the purchase at level 2 would find no price.
        if (t.costs < t.values)
            out.push_back({t.cost, std::to_string(t.costs) + " prices for " + std::to_string(t.values) +
                                       " values: a purchase would have no price"});
    }
    return out;
}

bool HairModificationSettings::checkMax(ModificationType type) const { return getLevel(type) >= maxLevel(type); }

}  // namespace velmora::Scripts
