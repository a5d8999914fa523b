#pragma once
// One decoration object on the character, shown while worn. Its additional parts (a second
// barrette, the gems round the braid) follow its own active state.
//
//   {"type": "Decoration", "fields": {"_type": "STARS", "_place": "HEAD_PLACE", "_cost": 300,
//    "_additionalParts": ["stars-back"]}}

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "shop/DecorationPlace.h"
#include "shop/DecorationType.h"

class Decoration : public velmora::Component {
public:
    DecorationType getType() const { return _type; }
    DecorationPlace getPlace() const { return _place; }
    int getCost() const { return _cost; }

    void onEnable() override;
    void onDisable() override;
    static void describe(velmora::Fields<Decoration>& f);

private:
    void setPartsActive(bool active);

    DecorationType _type = DecorationType::NONE;
    DecorationPlace _place = DecorationPlace::RUBBER_BAND_PLACE;
    int _cost = 0;
    std::vector<velmora::Ref<velmora::GameObject>> _additionalParts;
};
