#include "track/LengthGatesBig.h"

void LengthGatesBig::describe(velmora::Fields<LengthGatesBig>& f) {
    f("_gatesBad", &LengthGatesBig::_gatesBad)("_gatesGood", &LengthGatesBig::_gatesGood)(
        "_leftText", &LengthGatesBig::_leftText)("_rightText", &LengthGatesBig::_rightText)(
        "lengthToGet", &LengthGatesBig::lengthToGet)("lengthToLose", &LengthGatesBig::lengthToLose)(
        "_isBadLeft", &LengthGatesBig::_isBadLeft);
}
