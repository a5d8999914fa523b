/*
 * Stores the logical screen size, checking both sides before assigning either, so a refused size
 * leaves the old one intact.
 */
#include "platform/render/Screen.h"

#include <stdexcept>
#include <string>

namespace velmora {

void ScreenService::setSize(int width, int height) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("screen size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is not a size in pixels (both must be at least 1)");
    _width = width;
    _height = height;
}

}  // namespace velmora
