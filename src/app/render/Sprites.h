#pragma once
// The game's pictures, drawn in code when the renderer starts: no picture files ship with it.
// A UI image names one by its `sprite`; the picture fills the image's rectangle, multiplied by the
// image's colour. Pictures meant to take their colour from the image (the joystick, the shop's
// decorations, the edge glow) are white with shading; the coin and the hand carry their own.
//
//   SpriteImage coin = generateSprite("coin");
//   Color centre = coin.at(coin.width / 2, coin.height / 2);

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace velmora::app {

inline constexpr int SPRITE_SIZE = 128;   // pixels along each side of a square picture
// The edge glow is stretched over the whole logical screen, so it has the screen's shape.
inline constexpr int GLOW_WIDTH = 72, GLOW_HEIGHT = 128;
inline constexpr float GLOW_BORDER = 0.15f;   // of the glow's width: how far the glow reaches in

// The disc the renderer rounds plain UI rectangles with.
inline constexpr const char* ROUND_SPRITE = "round";

struct SpriteImage {
    int width = 0, height = 0;
    std::vector<Color> pixels;   // row-major, top row first, straight (not premultiplied) alpha

    bool empty() const { return pixels.empty(); }
    Color at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Texels [x0, x1) × [y0, y1) of a picture.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The texels round the picture's middle that are fully transparent as the atlas stores them (under
// half a step of its 8 bits), as one rectangle; empty when the middle shows. Drawn larger than it
// is, the picture shows nothing over them, so that part of its rectangle need not be drawn: the
// edge glow covers the whole screen and is clear over most of it.
TexelRect clearMiddle(const SpriteImage& image);

// Every picture there is, by name.
const std::vector<std::string>& spriteNames();
// The picture called `name`; empty when there is none by that name.
SpriteImage generateSprite(const std::string& name);

}  // namespace velmora::app
