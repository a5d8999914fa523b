#include "app/render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/render/Sprites.h"

namespace velmora::app {
namespace {

// Clear space between pictures, so the smaller mipmap levels do not bleed one into the next.
constexpr int GAP = 8;

}  // namespace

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
        _cells[spriteNames()[i]] = SpriteCell{
            {(static_cast<float>(x) + 0.5f) / w, (GAP + 0.5f) / h},
            {(static_cast<float>(x + image.width) - 0.5f) / w, (static_cast<float>(GAP + image.height) - 0.5f) / h}};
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
