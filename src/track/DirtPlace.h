#pragma once
// Marker for where a dirt patch sits on the braid; designers place it, no code reads it.
//
//   patchAnchor.addComponent<DirtPlace>();

#include "platform/core/Component.h"

class DirtPlace final : public velmora::Component {};
