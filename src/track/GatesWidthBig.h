#pragma once
// A pair of width gates: `widthToGet` on the good gate, minus `widthToLose` on the bad one
// (see GatesPair.h).
//
//   pair->widthToGet = 20; pair->widthToLose = 10;    // before start: texts "+20" and "-10"

#include "track/GatesPair.h"
#include "track/WidthGates.h"

class GatesWidthBig final : public GatesPair<WidthGates> {
public:
    float widthToGet = 0;
    float widthToLose = 0;

    static void describe(velmora::Fields<GatesWidthBig>& f);

protected:
    float amountToGet() const override { return widthToGet; }
    float amountToLose() const override { return widthToLose; }
};
