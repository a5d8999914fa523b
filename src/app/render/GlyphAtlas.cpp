/*
 * Decodes UTF-8 into code points and rasterises each glyph once into a two-channel texture that
 * grows downwards. A lookup that misses renders the letter and its rim with SDL_ttf, merges both
 * into one cell, finds room in the current row and writes the cell to the CPU copy and to the
 * texture. The CPU copy exists so that grow() can fill a larger texture with everything placed so
 * far.
 */
#include "app/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace velmora::app {
namespace {

// The coverage of a rasterised glyph (its alpha) into one channel of `cell`.
void coverage(SDL_Surface* s, std::vector<unsigned char>& cell, int cellWidth, int offset, int channel) {
    // The conversion fixes the pixel layout, so alpha is the top byte below. If it fails, the
    // channel stays zero and the glyph is stored without that coverage.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x) {
            // The pitch is in bytes and may include padding, hence the division by 4 instead of
            // using the width.
            const Uint32 p = static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
            const size_t at = (static_cast<size_t>(y + offset) * static_cast<size_t>(cellWidth) +
                               static_cast<size_t>(x + offset)) *
                                  2 +
                              static_cast<size_t>(channel);
            if (at < cell.size()) cell[at] = static_cast<unsigned char>(p >> 24);
        }
    SDL_FreeSurface(argb);
}

}  // namespace

std::vector<Uint32> codepoints(const std::string& text) {
    std::vector<Uint32> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte,
        // so decoding resumes at the very next one.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9, C3 & 1F gives 3, then (3 << 6) |
        // 29 hex gives E9, which is U+00E9.
        Uint32 cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = ok && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

void GlyphAtlas::grow(int height) {
    // At least doubling keeps reallocations rare: at height 40, a need for 50 gives 80. The width
    // is fixed, so rows keep their offsets in _pixels and placed glyphs keep their pixel
    // positions.
    const int grown = std::max(height, _height * 2);
    _pixels.resize(static_cast<size_t>(WIDTH) * static_cast<size_t>(grown) * 2, 0);
    _height = grown;
    if (!_texture.get()) _texture = newTexture();
    glBindTexture(GL_TEXTURE_2D, _texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // New storage starts without the old image, so the whole CPU copy is sent again.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, WIDTH, _height, 0, GL_RG, GL_UNSIGNED_BYTE, _pixels.data());
    // Labels are stretched between their rendered sizes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(TTF_Font* font, Uint32 codepoint) {
    auto it = _glyphs.find(codepoint);
    if (it == _glyphs.end()) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* fill = TTF_RenderGlyph32_Blended(font, codepoint, white);
        if (!fill) return nullptr;
        SDL_Surface* rim = nullptr;
        if (_outline > 0) {
            // The outline is a setting of the shared font. It goes back to 0 so that the next
            // glyph's metrics and fill are taken without a rim.
            TTF_SetFontOutline(font, _outline);
            rim = TTF_RenderGlyph32_Blended(font, codepoint, white);
            TTF_SetFontOutline(font, 0);
        }
        // The outlined glyph is `outline` larger on every side; the letter sits in its middle.
        const int w = rim ? rim->w : fill->w + 2 * _outline, h = rim ? rim->h : fill->h + 2 * _outline;
        std::vector<unsigned char> cell(static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 0);
        coverage(fill, cell, w, _outline, 0);
        if (rim) coverage(rim, cell, w, 0, 1);
        SDL_FreeSurface(fill);
        SDL_FreeSurface(rim);
        // One pixel apart, so stretched letters do not pick up their neighbours.
        if (_rowX + w + 1 > WIDTH) {
            _rowX = 0;
            _rowY += _rowHeight + 1;
            _rowHeight = 0;
        }
        if (w + 1 > WIDTH) return nullptr;
        // Growing comes before the copy, which needs _pixels to reach the cell's last row. The new
        // texture lacks this cell until the upload below.
        if (_rowY + h + 1 > _height) grow(_rowY + h + 1);
        for (int y = 0; y < h; ++y)
            std::memcpy(&_pixels[(static_cast<size_t>(_rowY + y) * WIDTH + static_cast<size_t>(_rowX)) * 2],
                        &cell[static_cast<size_t>(y) * static_cast<size_t>(w) * 2], static_cast<size_t>(w) * 2);
        glBindTexture(GL_TEXTURE_2D, _texture.get());
        // Rows of two-byte pixels need not be multiples of 4 bytes: a cell 5 wide has rows of 10,
        // which the default alignment would misread.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, _rowX, _rowY, w, h, GL_RG, GL_UNSIGNED_BYTE, cell.data());
        // Only a negative bearing shifts the cell further left: with an outline of 3, minX 2 gives
        // -3 and minX -1 gives -4.
        it = _glyphs.emplace(codepoint, Glyph{_rowX, _rowY, w, h, std::min(0, minX) - _outline, advance}).first;
        _rowX += w + 1;
        _rowHeight = std::max(_rowHeight, h);
    }
    // Map nodes do not move on insertion, so the pointer stays valid as more glyphs are added.
    return &it->second;
}

}  // namespace velmora::app
