/*
 * Picks a sample count by searching the GL renderer string, regardless of case, for known software
 * rasterisers.
 */
#include "app/render/Multisampling.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velmora::app {

bool isSoftwareRenderer(std::string_view glRenderer) {
    static constexpr std::array<std::string_view, 3> SOFTWARE = {"swiftshader", "llvmpipe", "softpipe"};
    std::string lower(glRenderer);
    // std::tolower is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return std::any_of(SOFTWARE.begin(), SOFTWARE.end(),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

int samplesFor(std::optional<int> asked, int preferred, std::string_view glRenderer) {
    // An explicit request wins even on a software renderer, and an explicit 0 counts as one.
    if (asked) return *asked;
    return isSoftwareRenderer(glRenderer) ? 0 : preferred;
}

}  // namespace velmora::app
