#pragma once
// What drew a run's frames: a recording keeps it, and a replay compares its last frame with the
// recorded one only when this matches, since another GL, multisampling or size draws other pixels.

#include <string>

namespace velmora::app {

struct RendererInfo {
    std::string gl;     // the GL renderer string
    int samples = 0;    // multisampling, 0 for none
    int width = 0, height = 0;
    bool operator==(const RendererInfo&) const = default;
};

}  // namespace velmora::app
