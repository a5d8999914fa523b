#pragma once
// Text rasterised with SDL2_ttf into GL textures: the font is opened once and set to each pixel
// size as needed, and each distinct label is rasterised once and kept while in use, so that a
// frame of unchanged labels costs only their quads.
//
// A missing or unreadable font is reported once as a warning; text is then skipped. Text can be
// drawn with an outline `outline` pixels wide that contrasts with its colour, so that it reads
// over any background. Measuring needs no GL context; labels do.
//
//   TextCache text(DEFAULT_FONT_PATH, log);
//   const TextCache::Label* l = text.label("+10", 40, {60, 220, 90, 255}, 3);
//   if (l) overlay.quad(corners, Color::white(), OVERLAY_TEXTURE, l->texture.get());
//   text.endFrame();   // forgets labels not drawn for a while

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "app/render/Gl.h"

namespace velmora {
class Log;
}

namespace velmora::app {

inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Outline colours, a little see-through so that they frame rather than blot: the dark one round
// light text, the light one round dark text.
inline constexpr SDL_Color OUTLINE_DARK{20, 20, 28, 220};
inline constexpr SDL_Color OUTLINE_LIGHT{250, 250, 245, 220};
// Frames a label texture is kept after it was last drawn.
inline constexpr int TEXT_KEEP_FRAMES = 120;

class TextCache {
public:
    struct Label {
        GlTexture texture;
        int width = 0, height = 0;
        int lastUsed = 0;
    };

    TextCache(std::string fontPath, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Whether the font could be opened (checked on first use).
    bool available();
    // One line rasterised at this size and colour, outlined `outline` pixels wide; null for empty
    // text or no font.
    const Label* label(const std::string& text, int pixelSize, SDL_Color color, int outline = 0);
    // Size of a rendered line in pixels; zero when the font is missing.
    SDL_Point measure(const std::string& text, int pixelSize);
    void endFrame();
    size_t cachedLabels() const { return _labels.size(); }
    // How many times a font file was opened (once, unless it failed).
    int fontsOpened() const { return _opened; }

private:
    struct FontCloser {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    using Key = std::tuple<std::string, int, Uint32, int>;

    TTF_Font* font(int pixelSize);
    SDL_Surface* render(TTF_Font* font, const std::string& text, SDL_Color color, int outline);

    std::string _fontPath;
    Log& _log;
    bool _failed = false;
    int _frame = 0;
    std::unique_ptr<TTF_Font, FontCloser> _font;
    int _fontSize = 0;
    int _opened = 0;
    std::map<Key, Label> _labels;
};

}  // namespace velmora::app
