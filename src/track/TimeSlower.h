#pragma once
// Marker for a slow-down zone: the hair gives light pulses while inside one. Nothing changes the
// game's speed.
//
//   if (other.gameObject().getComponent<TimeSlower>()) startPulses();

#include "platform/core/Component.h"

class TimeSlower final : public velmora::Component {};
