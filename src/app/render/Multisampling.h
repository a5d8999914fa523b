#pragma once
// How many samples a pixel a window or the page asks for. A graphics card multisamples nearly for
// free; a software rasteriser shades every sample, so there it would cost the frame up to four
// times its fill. Software renderers are told by their GL renderer string.
//
//   const int samples = samplesFor(options.msaa, WINDOW_SAMPLES, rendererName);

#include <optional>
#include <string_view>

namespace velmora::app {

// True for a GL renderer that rasterises on the CPU (SwiftShader, llvmpipe, softpipe).
bool isSoftwareRenderer(std::string_view glRenderer);

// The samples asked for when given; otherwise `preferred`, or none on a software renderer.
int samplesFor(std::optional<int> asked, int preferred, std::string_view glRenderer);

}  // namespace velmora::app
