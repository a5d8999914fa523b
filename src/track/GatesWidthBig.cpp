#include "track/GatesWidthBig.h"

void GatesWidthBig::describe(velmora::Fields<GatesWidthBig>& f) {
    f("_gatesBad", &GatesWidthBig::_gatesBad)("_gatesGood", &GatesWidthBig::_gatesGood)(
        "_leftText", &GatesWidthBig::_leftText)("_rightText", &GatesWidthBig::_rightText)(
        "widthToGet", &GatesWidthBig::widthToGet)("widthToLose", &GatesWidthBig::widthToLose)(
        "_isBadLeft", &GatesWidthBig::_isBadLeft);
}
