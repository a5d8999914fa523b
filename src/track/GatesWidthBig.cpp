/*
 * Binds the width pair's scene fields: both gates and both text anchors are required, the two
 * amounts and the side flag are not.
 */
#include "track/GatesWidthBig.h"

void GatesWidthBig::describe(velmora::Fields<GatesWidthBig>& f) {
    f.required("_gatesBad", &GatesWidthBig::_gatesBad)
        .required("_gatesGood", &GatesWidthBig::_gatesGood)
        .required("_leftText", &GatesWidthBig::_leftText)
        .required("_rightText", &GatesWidthBig::_rightText)("widthToGet", &GatesWidthBig::widthToGet)(
            "widthToLose", &GatesWidthBig::widthToLose)("_isBadLeft", &GatesWidthBig::_isBadLeft);
    f.lure(&GatesWidthBig::lureGates);
}
