#include "app/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::app {
namespace {

// Clear space between pictures, so the smaller mipmap levels do not bleed one into the next.
constexpr int GAP = 8;

}  // namespace

SpriteCell spriteCell(Vector2 uv0, Vector2 uv1, int width, int height, TexelRect clear) {
    SpriteCell cell{uv0, uv1, width, height, {}, {}};
    // The cell's ends are its first and last texels' centres: fraction f lies at texel position
    // 0.5 + f (n - 1), and filtering there reads only clear texels from the centre of the first clear
    // one to the centre of the last.
    auto fraction = [](int texel, int n) { return static_cast<float>(texel) / static_cast<float>(n - 1); };
    if (width < 2 || height < 2 || clear.x1 - clear.x0 < 2 || clear.y1 - clear.y0 < 2) return cell;
    cell.clear0 = {fraction(clear.x0, width), fraction(clear.y0, height)};
    cell.clear1 = {fraction(clear.x1 - 1, width), fraction(clear.y1 - 1, height)};
    return cell;
}

void SpriteAtlas::build() {
    std::vector<SpriteImage> images;
    int width = GAP, height = 0;
    for (const std::string& name : spriteNames()) {
        images.push_back(generateSprite(name));
        width += images.back().width + GAP;
        height = std::max(height, images.back().height + 2 * GAP);
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(clamp01(v) * 255.0f)); };
    int x = GAP;
    for (size_t i = 0; i < images.size(); ++i) {
        const SpriteImage& image = images[i];
        for (int y = 0; y < image.height; ++y)
            for (int ix = 0; ix < image.width; ++ix) {
                const Color c = image.at(ix, y);
                unsigned char* out =
                    &rgba[(static_cast<size_t>(GAP + y) * static_cast<size_t>(width) + static_cast<size_t>(x + ix)) *
                          4];
                out[0] = byte(c.r);
                out[1] = byte(c.g);
                out[2] = byte(c.b);
                out[3] = byte(c.a);
            }
        // Half a texel in from the picture's edge: its own border is sampled, nothing beside it.
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        _cells[spriteNames()[i]] = spriteCell(
            {(static_cast<float>(x) + 0.5f) / w, (GAP + 0.5f) / h},
            {(static_cast<float>(x + image.width) - 0.5f) / w, (static_cast<float>(GAP + image.height) - 0.5f) / h},
            image.width, image.height, clearMiddle(image));
        x += image.width + GAP;
    }
    _texture = newTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const SpriteCell* SpriteAtlas::find(const std::string& name) const {
    auto it = _cells.find(name);
    return it == _cells.end() ? nullptr : &it->second;
}

}  // namespace velmora::app
