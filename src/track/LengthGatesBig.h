#pragma once
// A pair of length gates: `lengthToGet` on the good gate, minus `lengthToLose` on the bad one
// (see GatesPair.h).
//
//   pair->lengthToGet = 10; pair->lengthToLose = 5;   // before start: texts "+10" and "-5"

#include "track/GatesPair.h"
#include "track/LengthGates.h"

class LengthGatesBig final : public GatesPair<LengthGates> {
public:
    float lengthToGet = 0;
    float lengthToLose = 0;

    static void describe(velmora::Fields<LengthGatesBig>& f);

protected:
    float amountToGet() const override { return lengthToGet; }
    float amountToLose() const override { return lengthToLose; }
};
