/*
 * Splits a picture's screen rectangle into pieces with matching texture coordinates. spritePieces
 * chooses between one whole rectangle and a grid round the clear middle; for the grid it works out
 * four lines each way, and gridPieces turns them into pieces row by row.
 */
#include "app/render/SpritePieces.h"

namespace velmora::app {

ScreenPieces gridPieces(const std::array<float, 4>& xs, const std::array<float, 4>& ys, const std::array<float, 4>& us,
                        const std::array<float, 4>& vs, bool withMiddle) {
    ScreenPieces out;
    for (size_t row = 0; row < 3; ++row)
        for (size_t col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !withMiddle) continue;
            // Advancing count only for kept pieces packs them from the front, so without the
            // middle slots 0 to 7 are filled with no gap.
            out.pieces[static_cast<size_t>(out.count++)] = {
                xs[col], ys[row], xs[col + 1], ys[row + 1], {us[col], vs[row]}, {us[col + 1], vs[row + 1]}};
        }
    return out;
}

ScreenPieces spritePieces(float x, float y, float w, float h, const SpriteCell& cell) {
    const bool hasMiddle = cell.clear1.x > cell.clear0.x && cell.clear1.y > cell.clear0.y;
    // Smaller than the picture, the sampler reads a mipmap level, whose clear middle is smaller.
    const bool magnified = w >= static_cast<float>(cell.width) && h >= static_cast<float>(cell.height);
    if (!hasMiddle || !magnified) {
        ScreenPieces whole;
        whole.pieces[0] = {x, y, x + w, y + h, cell.uv0, cell.uv1};
        whole.count = 1;
        return whole;
    }
    auto along = [](float from, float to, float f) { return from + (to - from) * f; };
    // With x 10, w 100 and clear fractions 0.25 and 0.75 the lines fall at 10, 35, 85 and 110. The
    // texture lines use the same fractions, so each piece shows just what the whole rectangle
    // would show there.
    const std::array<float, 4> xs{x, along(x, x + w, cell.clear0.x), along(x, x + w, cell.clear1.x), x + w};
    const std::array<float, 4> ys{y, along(y, y + h, cell.clear0.y), along(y, y + h, cell.clear1.y), y + h};
    const std::array<float, 4> us{cell.uv0.x, along(cell.uv0.x, cell.uv1.x, cell.clear0.x),
                                  along(cell.uv0.x, cell.uv1.x, cell.clear1.x), cell.uv1.x};
    const std::array<float, 4> vs{cell.uv0.y, along(cell.uv0.y, cell.uv1.y, cell.clear0.y),
                                  along(cell.uv0.y, cell.uv1.y, cell.clear1.y), cell.uv1.y};
    return gridPieces(xs, ys, us, vs, false);
}

}  // namespace velmora::app
