#pragma once
// The glyphs of one font size (and outline width) in one GL texture, each rasterised once: the
// red channel holds the letter's coverage, the green one its outline's, so one atlas serves text
// of every colour and the shader picks the rim's colour.
//
// Glyphs are packed in rows; the texture grows taller when a row no longer fits, keeping what it
// holds.
//
//   GlyphAtlas atlas(3);   // for one font size, outlined 3 pixels wide
//   const GlyphAtlas::Glyph* g = atlas.glyph(font, U'A');
//   Vector2 uv = atlas.uv(g->x, g->y);

#include <map>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "app/render/Gl.h"
#include "platform/core/Math.h"

namespace velmora::app {

class GlyphAtlas {
public:
    struct Glyph {
        int x = 0, y = 0;            // the cell's corner in the texture, pixels
        int width = 0, height = 0;   // pixels of the cell, outline included
        int left = 0;                // from the pen to the cell's left edge
        int advance = 0;
    };

    explicit GlyphAtlas(int outline) : _outline(outline) {}
    // The glyph of `codepoint`, rasterised on first use with `font` (set to this atlas's size);
    // null when the font cannot draw it.
    const Glyph* glyph(TTF_Font* font, Uint32 codepoint);
    GLuint texture() const { return _texture.get(); }
    // Texture coordinates of a pixel corner (the texture may have grown since a glyph was placed).
    Vector2 uv(int x, int y) const {
        return {static_cast<float>(x) / static_cast<float>(WIDTH), static_cast<float>(y) / static_cast<float>(_height)};
    }
    size_t glyphs() const { return _glyphs.size(); }

    static constexpr int WIDTH = 512;

private:
    void grow(int height);

    int _outline;
    GlTexture _texture;
    int _height = 0;
    std::vector<unsigned char> _pixels;   // two bytes a pixel, the texture's contents
    int _rowX = 0, _rowY = 0, _rowHeight = 0;
    std::map<Uint32, Glyph> _glyphs;
};

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<Uint32> codepoints(const std::string& text);

}  // namespace velmora::app
