#pragma once
// Marker: the hair recognises it and curls its strands.
//
//   if (other.gameObject().getComponent<CurlyObstacle>()) makeAllCurly();

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

class CurlyObstacle final : public velmora::Component {
public:
    static void describe(velmora::Fields<CurlyObstacle>& f) { f.avoid(); }
};
