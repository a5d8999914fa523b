#pragma once
// The braid upgrades' tables and current levels, a settings asset shared by every level scene.
// Entry L of a value list is what the purchase at level L adds; entry L of a cost list is its
// price. Cost lists are one entry longer than value lists so the price label has something to
// show at the last level. Levels change at run time and are never written back.
//
//   { "_lenghtCost": [50, 100, 200, 0], "_lenghtValue": [10, 10, 15], ... }
//   if (!settings->checkMax(ModificationType::LENGT)) price = settings->getCost(LENGT, level);

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/SettingsAsset.h"
#include "shop/ModificationType.h"

namespace velmora::Scripts {

class HairModificationSettings : public velmora::SettingsAsset {
public:
    // The current level, held to 0..maxLevel (a level outside the table reads as its nearest end).
    int getLevel(ModificationType type) const;
    void setLevel(ModificationType type, int value);
    void updateLevel(ModificationType type);
    // Entry `level` of the list; 0 <= level < size (a programming error otherwise).
    int getCost(ModificationType type, int level) const;
    float getValue(ModificationType type, int level) const;
    // The price entry at `level`, or none where the list has no such entry.
    std::optional<int> findCost(ModificationType type, int level) const;
    // The number of value entries: the last level.
    int maxLevel(ModificationType type) const;
    // No further purchase of `type`.
    bool checkMax(ModificationType type) const;

    // What the game cannot use as it stands, one entry per fault: a level below 0 or past its
    // table's last level, a price list shorter than its value list. The game reports these and
    // plays on (no purchase where there is no price); the level checker counts them as errors.
    struct Problem {
        std::string field;
        std::string message;
    };
    std::vector<Problem> problems() const;

    static void describe(velmora::Fields<HairModificationSettings>& f);

private:
    std::vector<int> _lenghtCost;
    std::vector<int> _volumeCost;
    std::vector<float> _lenghtValue;
    std::vector<float> _volumeValue;
    int _lenghtLevel = 0;
    int _volumeLevel = 0;
};

}  // namespace velmora::Scripts
