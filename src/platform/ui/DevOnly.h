#pragma once
// Marks a screen element as a development control (free coins and the like). The runtime only
// carries the mark; the front end hides marked objects unless the game was started for development.
//
//   { "type": "DevOnly" }

#include "platform/core/Component.h"

namespace velmora {

class DevOnly : public Component {};

}  // namespace velmora
