#pragma once
// Text drawn with SDL2_ttf: one open font per pixel size and one texture per distinct label, kept
// while in use so that a frame of unchanged labels costs only the copies.
//
// A missing or unreadable font is reported once as a warning; text is then skipped. Text can be
// drawn with an outline `outline` pixels wide that contrasts with its colour, so that it reads
// over any background.
//
//   TextCache text(renderer, DEFAULT_FONT_PATH, log);
//   text.draw("Score 10", 48, {255, 255, 255, 255}, {270, 100}, TextAnchor::Center);
//   text.draw("+10", 40, {60, 220, 90, 255}, {270, 300}, TextAnchor::Center, 3);
//   text.endFrame();   // forgets labels not drawn for a while

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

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

enum class TextAnchor { Left, Center, Right };

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string fontPath, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Whether the font could be opened (checked on first use).
    bool available();
    // Draws one line; `at` is the vertical middle of the line at its left edge, centre or right
    // edge (target pixels, top-left origin). `scale` stretches the rendered line, so that text
    // changing size every frame can reuse a few rendered sizes.
    void draw(const std::string& text, int pixelSize, SDL_Color color, SDL_FPoint at, TextAnchor anchor,
              int outline = 0, float scale = 1);
    // Size of a rendered line in pixels; zero when the font is missing.
    SDL_Point measure(const std::string& text, int pixelSize);
    void endFrame();
    size_t cachedLabels() const { return _labels.size(); }

private:
    struct FontCloser {
        void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
    };
    struct TextureDestroyer {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    struct Label {
        std::unique_ptr<SDL_Texture, TextureDestroyer> texture;
        int width = 0, height = 0;
        int lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, Uint32, int>;

    TTF_Font* font(int pixelSize);
    Label* label(const std::string& text, int pixelSize, SDL_Color color, int outline);
    SDL_Surface* render(TTF_Font* font, const std::string& text, SDL_Color color, int outline);

    SDL_Renderer* _renderer;
    std::string _fontPath;
    Log& _log;
    bool _failed = false;
    int _frame = 0;
    std::map<int, std::unique_ptr<TTF_Font, FontCloser>> _fonts;
    std::map<Key, Label> _labels;
};

}  // namespace velmora::app
