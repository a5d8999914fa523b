#pragma once
// A gate whose amount the hair passes on as a length change of the braid (see Gate.h).
//
//   if (auto gate = other.gameObject().getComponent<LengthGates>()) { gate->touch(); use(gate->_amount); }

#include "track/Gate.h"

class LengthGates final : public Gate {};
