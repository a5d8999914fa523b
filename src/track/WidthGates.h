#pragma once
// A gate whose amount the hair passes on as a width change of the braid (see Gate.h).
//
//   if (auto gate = other.gameObject().getComponent<WidthGates>()) { gate->touch(); use(gate->_amount); }

#include "track/Gate.h"

class WidthGates final : public Gate {};
