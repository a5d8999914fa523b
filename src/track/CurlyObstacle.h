#pragma once
// Marker: the hair recognises it and curls its strands.
//
//   if (other.gameObject().getComponent<CurlyObstacle>()) makeAllCurly();

#include "platform/core/Component.h"

class CurlyObstacle final : public velmora::Component {};
