#include "app/render/TextCache.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace velmora::app {

TextCache::TextCache(std::string fontPath, Log& log) : _fontPath(std::move(fontPath)), _log(log) {}

TextCache::~TextCache() {
    // Textures and the font go before the context and TTF are shut down by their owners.
    _labels.clear();
    _font.reset();
}

bool TextCache::available() { return font(32) != nullptr; }

TTF_Font* TextCache::font(int pixelSize) {
    if (_failed) return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (_font) {
        if (pixelSize != _fontSize && TTF_SetFontSize(_font.get(), pixelSize) == 0) _fontSize = pixelSize;
        return _font.get();
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        _failed = true;
        _log.warning(std::string("Text is not drawn: the font library failed to start (") + TTF_GetError() + ")");
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(_fontPath.c_str(), pixelSize);
    ++_opened;
    if (!f) {
        _failed = true;
        _log.warning("Text is not drawn: cannot open the font '" + _fontPath + "' (" + TTF_GetError() + ")");
        return nullptr;
    }
    _font.reset(f);
    _fontSize = pixelSize;
    return f;
}

SDL_Surface* TextCache::render(TTF_Font* f, const std::string& text, SDL_Color color, int outline) {
    SDL_Surface* fill = TTF_RenderUTF8_Blended(f, text.c_str(), color);
    if (!fill || outline <= 0) return fill;
    TTF_SetFontOutline(f, outline);
    // The rim contrasts with the letters: dark round light text, light round dark text.
    const bool lightText = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.5f * 255;
    SDL_Color rim = lightText ? OUTLINE_DARK : OUTLINE_LIGHT;
    rim.a = static_cast<Uint8>(rim.a * color.a / 255);
    SDL_Surface* back = TTF_RenderUTF8_Blended(f, text.c_str(), rim);
    TTF_SetFontOutline(f, 0);
    if (!back) return fill;
    // The outlined glyphs are `outline` larger on every side; the fill goes in their middle.
    SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, fill->w, fill->h};
    SDL_BlitSurface(fill, nullptr, back, &at);
    SDL_FreeSurface(fill);
    return back;
}

const TextCache::Label* TextCache::label(const std::string& text, int pixelSize, SDL_Color color, int outline) {
    if (text.empty()) return nullptr;
    Key key{text, pixelSize, (Uint32(color.r) << 24) | (Uint32(color.g) << 16) | (Uint32(color.b) << 8) | color.a,
            outline};
    auto it = _labels.find(key);
    if (it == _labels.end()) {
        TTF_Font* f = font(pixelSize);
        if (!f) return nullptr;
        SDL_Surface* s = render(f, text, color, outline);
        if (!s) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return nullptr;
        Label l;
        l.texture = newTexture();
        l.width = rgba->w;
        l.height = rgba->h;
        glBindTexture(GL_TEXTURE_2D, l.texture.get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Labels are stretched between their rendered sizes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        SDL_FreeSurface(rgba);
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

void TextCache::endFrame() {
    ++_frame;
    std::erase_if(_labels, [&](const auto& kv) { return _frame - kv.second.lastUsed > TEXT_KEEP_FRAMES; });
}

}  // namespace velmora::app
