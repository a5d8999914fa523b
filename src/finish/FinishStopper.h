#pragma once
// A marker on a trigger volume: the character stops there and wins two seconds later. It has no
// data; the character's controller recognises it by type.
//
//   bool stop = static_cast<bool>(other.gameObject().getComponent<FinishStopper>());

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

class FinishStopper : public velmora::Component {
public:
    static void describe(velmora::Fields<FinishStopper>&) {}
};
