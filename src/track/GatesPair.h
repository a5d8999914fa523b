#pragma once
// A good and a bad gate of one family standing side by side. At start the pair gives the gates
// their amounts (the bad one negated), puts their texts at the left and right anchors and turns
// both gates 180° about local X when the bad gate is on the right. The first touch of either gate
// switches both off and shrinks the pair's root to nothing over 1 s, then deactivates it.
// `LengthGatesBig` and `GatesWidthBig` name the two amounts after their family.
//
//   class LengthGatesBig : public GatesPair<LengthGates> { ... float lengthToGet = 0; ... };

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

template <class TGate>
class GatesPair : public velmora::Component {
public:
    void setGates();
    void stopGates();

    velmora::Ref<TGate> gatesBad() const { return _gatesBad; }
    velmora::Ref<TGate> gatesGood() const { return _gatesGood; }
    // The good gate is worth going through and the bad one not, whatever amounts they show yet.
    static void lureGates(const GatesPair& pair, std::vector<velmora::Lure>& out);

    void start() override;

protected:
    GatesPair() = default;
    // The good gate's gain and the bad gate's loss, both positive.
    virtual float amountToGet() const = 0;
    virtual float amountToLose() const = 0;

    velmora::Ref<TGate> _gatesBad;
    velmora::Ref<TGate> _gatesGood;
    velmora::Ref<velmora::Transform> _leftText;
    velmora::Ref<velmora::Transform> _rightText;
    bool _isBadLeft = true;
};
