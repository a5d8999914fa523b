#pragma once
// The current UTC time as a compact stamp for names of things kept aside ("20261224-041030"),
// so that what was set aside at different times never shares a name.
//
//   const std::string backup = key + ".unreadable-" + utcStamp();

#include <string>

namespace velmora {

// Wall-clock UTC time, to the second, as YYYYMMDD-HHMMSS.
std::string utcStamp();

}  // namespace velmora
