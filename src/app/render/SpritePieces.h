#pragma once
// The screen rectangles a UI picture is drawn in. A picture drawn larger than it is (so read from
// its full-size texels, never a smaller mipmap level) with a clear middle is drawn as the eight
// pieces round that middle: the pixels left out would blend nothing in. The edge glow over the whole
// screen so costs the pixels of its border instead of every pixel twice.
//
//   ScreenPieces pieces = spritePieces(x, y, w, h, *atlas.find("edge-glow"));
//   for (int i = 0; i < pieces.count; ++i) overlay.quad(...pieces.pieces[i]...);

#include <array>

#include "app/render/SpriteAtlas.h"

namespace velmora::app {

struct ScreenPiece {
    float x0, y0, x1, y1;   // pixels, top-left origin
    Vector2 uv0, uv1;       // at (x0, y0) and (x1, y1)
};

struct ScreenPieces {
    std::array<ScreenPiece, 9> pieces{};
    int count = 0;
};

// The 3 × 3 grid between the lines xs and ys, with the texture's lines us and vs; the middle piece
// left out unless `withMiddle`.
ScreenPieces gridPieces(const std::array<float, 4>& xs, const std::array<float, 4>& ys, const std::array<float, 4>& us,
                        const std::array<float, 4>& vs, bool withMiddle);

// `cell` stretched over the w × h pixels at (x, y): the whole rectangle, or the pieces round its clear
// middle when it has one and is drawn at least at its own size.
ScreenPieces spritePieces(float x, float y, float w, float h, const SpriteCell& cell);

}  // namespace velmora::app
