#pragma once
// Text from glyph atlases: the font is opened once and set to each pixel size as needed, each
// glyph is rasterised once per size and outline width, and each distinct line's layout is kept
// while in use, so that a frame of unchanged labels costs only their quads. Colour is not part of
// the atlas: the shader tints the letters and picks the outline's colour.
//
// A missing or unreadable font is reported once as a warning; text is then skipped. Text can be
// drawn with an outline `outline` pixels wide that contrasts with its colour, so that it reads
// over any background. Measuring needs no GL context; lines do.
//
//   TextCache text(DEFAULT_FONT_PATH, log);
//   if (const TextLine* l = text.line("+10", 40, 3))
//       for (const TextLine::Piece& p : l->pieces) overlay.quad(...);
//   text.endFrame();   // forgets lines not drawn for a while

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/render/GlyphAtlas.h"

namespace velmora {
class Log;
}

namespace velmora::app {

inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Outline colours, a little see-through so that they frame rather than blot: the dark one round
// light text, the light one round dark text.
inline constexpr SDL_Color OUTLINE_DARK{20, 20, 28, 220};
inline constexpr SDL_Color OUTLINE_LIGHT{250, 250, 245, 220};
// Frames a line's layout is kept after it was last drawn.
inline constexpr int TEXT_KEEP_FRAMES = 120;

// One line laid out in glyphs of one atlas, in pixels from the line's top-left corner.
struct TextLine {
    struct Piece {
        float x, y, width, height;
        int atlasX, atlasY;   // the glyph's cell in the atlas
    };
    const GlyphAtlas* atlas = nullptr;
    std::vector<Piece> pieces;
    int width = 0, height = 0;
    int lastUsed = 0;
};

// Sizes the font is rendered at; a line asked for outside them is rendered at the nearest.
inline constexpr int MIN_FONT_PX = 4;
inline constexpr int MAX_FONT_PX = 512;

class TextCache {
public:
    TextCache(std::string fontPath, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Whether the font could be opened (checked on first use).
    bool available();
    // One line at this size, outlined `outline` pixels wide; null for empty text or no font.
    const TextLine* line(const std::string& text, int pixelSize, int outline = 0);
    // Size of a rendered line in pixels; zero when the font is missing.
    SDL_Point measure(const std::string& text, int pixelSize);
    void endFrame();
    // Glyphs rasterised so far, over every atlas.
    size_t rasterisedGlyphs() const;
    // How many times a font file was opened (once, unless it failed).
    int fontsOpened() const { return _opened; }

private:
    struct FontCloser {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    using Key = std::tuple<std::string, int, int>;   // text, size, outline

    TTF_Font* font(int pixelSize);

    std::string _fontPath;
    Log& _log;
    bool _failed = false;
    int _frame = 0;
    std::unique_ptr<TTF_Font, FontCloser> _font;
    int _fontSize = 0;
    int _opened = 0;
    std::map<std::pair<int, int>, GlyphAtlas> _atlases;   // by size and outline
    std::map<Key, TextLine> _lines;
};

}  // namespace velmora::app
