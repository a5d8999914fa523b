/*
 * Binds the length pair's scene fields.
 */
#include "track/LengthGatesBig.h"

void LengthGatesBig::describe(velmora::Fields<LengthGatesBig>& f) {
    f.required("_gatesBad", &LengthGatesBig::_gatesBad)
        .required("_gatesGood", &LengthGatesBig::_gatesGood)
        .required("_leftText", &LengthGatesBig::_leftText)
        .required("_rightText", &LengthGatesBig::_rightText)("lengthToGet", &LengthGatesBig::lengthToGet)(
            "lengthToLose", &LengthGatesBig::lengthToLose)("_isBadLeft", &LengthGatesBig::_isBadLeft);
    // The hook is inherited from GatesPair and takes the pair as that base, so it doesn't read
    // this class's own fields.
    f.lure(&LengthGatesBig::lureGates);
}
