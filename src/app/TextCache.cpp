/*
 * Turns strings into textures and copies them to the renderer's target. draw asks label for a
 * texture; label looks it up by text, size, colour and outline, and on a miss takes a font from
 * font, has render make a surface and uploads that. measure needs only the font and creates no
 * texture. endFrame advances the frame number that label stamps on its entries and drops the stale
 * ones, so it belongs after a frame's drawing.
 */
#include "app/TextCache.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace velmora::app {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath, Log& log)
    : _renderer(renderer), _fontPath(std::move(fontPath)), _log(log) {}

TextCache::~TextCache() {
    // Textures and fonts go before the renderer and TTF are shut down by their owners.
    _labels.clear();
    _fonts.clear();
}

bool TextCache::available() { return font(32) != nullptr; }

// Opens a size on first use and keeps it open for the life of the cache. A failure at one size
// sets _failed, which turns text off for all sizes without a retry or a second warning.
TTF_Font* TextCache::font(int pixelSize) {
    if (_failed) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return it->second.get();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        _failed = true;
        _log.warning(std::string("Text is not drawn: the font library failed to start (") + TTF_GetError() + ")");
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(_fontPath.c_str(), pixelSize);
    if (!f) {
        _failed = true;
        _log.warning("Text is not drawn: cannot open the font '" + _fontPath + "' (" + TTF_GetError() + ")");
        return nullptr;
    }
    _fonts.emplace(pixelSize, std::unique_ptr<TTF_Font, FontCloser>(f));
    return f;
}

// The caller owns the returned surface and must free it. If the rim cannot be rendered, the plain
// letters come back instead.
SDL_Surface* TextCache::render(TTF_Font* f, const std::string& text, SDL_Color color, int outline) {
    SDL_Surface* fill = TTF_RenderUTF8_Blended(f, text.c_str(), color);
    if (!fill || outline <= 0) return fill;
    TTF_SetFontOutline(f, outline);
    // The rim contrasts with the letters: dark round light text, light round dark text.
    const bool lightText = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.5f * 255;
    // {60, 220, 90} weighs 18 + 129.8 + 9.9 = 157.7, above 127.5, so it gets the dark rim.
    SDL_Color rim = lightText ? OUTLINE_DARK : OUTLINE_LIGHT;
    rim.a = static_cast<Uint8>(rim.a * color.a / 255);
    SDL_Surface* back = TTF_RenderUTF8_Blended(f, text.c_str(), rim);
    // The font is shared through _fonts: an outline left on would enlarge later letters and the
    // sizes measure returns.
    TTF_SetFontOutline(f, 0);
    if (!back) return fill;
    // The outlined glyphs are `outline` larger on every side; the fill goes in their middle.
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, back, &at);
    SDL_FreeSurface(fill);
    return back;
}

// The pointer leads into _labels and holds until endFrame erases the entry.
TextCache::Label* TextCache::label(const std::string& text, int pixelSize, SDL_Color color, int outline) {
    if (text.empty()) return nullptr;
    Key key{text, pixelSize, (Uint32(color.r) << 24) | (Uint32(color.g) << 16) | (Uint32(color.b) << 8) | color.a,
            outline};
    auto it = _labels.find(key);
    if (it == _labels.end()) {
        TTF_Font* f = font(pixelSize);
        if (!f) return nullptr;
        SDL_Surface* s = render(f, text, color, outline);
        if (!s) return nullptr;
        Label l;
        l.texture.reset(SDL_CreateTextureFromSurface(_renderer, s));
        l.width = s->w;
        l.height = s->h;
        SDL_FreeSurface(s);
        if (!l.texture) return nullptr;
        it = _labels.emplace(std::move(key), std::move(l)).first;
    }
    it->second.lastUsed = _frame;
    return &it->second;
}

SDL_Point TextCache::measure(const std::string& text, int pixelSize) {
    TTF_Font* f = font(pixelSize);
    int w = 0, h = 0;
    if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {w, h};
}

void TextCache::draw(const std::string& text, int pixelSize, SDL_Color color, SDL_FPoint at, TextAnchor anchor,
                     int outline, float scale) {
    Label* l = label(text, pixelSize, color, outline);
    if (!l) return;
    float w = static_cast<float>(l->width) * scale, h = static_cast<float>(l->height) * scale;
    float x = anchor == TextAnchor::Left ? at.x : anchor == TextAnchor::Center ? at.x - w / 2 : at.x - w;
    SDL_FRect dst{x, at.y - h / 2, w, h};
    SDL_RenderCopyF(_renderer, l->texture.get(), nullptr, &dst);
}

void TextCache::endFrame() {
    ++_frame;
    // A label last drawn at _frame 10 stays through 130 and goes at 131.
    std::erase_if(_labels, [&](const auto& kv) { return _frame - kv.second.lastUsed > TEXT_KEEP_FRAMES; });
}

}  // namespace velmora::app
