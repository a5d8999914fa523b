/*
 * Lays out lines of text as quads over glyph atlases and keeps the layouts while they are in use.
 * line looks up text, size and outline; on a miss it gets the font at that size, finds or makes
 * the atlas and walks the code points with a pen. endFrame advances the clock by which unused
 * lines are dropped, so it belongs once at the end of each frame.
 */
#include "app/render/TextCache.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace velmora::app {

TextCache::TextCache(std::string fontPath, Log& log) : _fontPath(std::move(fontPath)), _log(log) {}

TextCache::~TextCache() {
    // Textures and the font go before the context and TTF are shut down by their owners.
    _lines.clear();
    // Lines point into the atlases, so they are cleared first.
    _atlases.clear();
    _font.reset();
}

bool TextCache::available() { return font(32) != nullptr; }

TTF_Font* TextCache::font(int pixelSize) {
    // One failure is final: later calls return here without trying or warning again.
    if (_failed) return nullptr;
    pixelSize = std::clamp(pixelSize, MIN_FONT_PX, MAX_FONT_PX);
    if (_font) {
        // The size is recorded only on success, so a failed change is tried again at the next
        // call.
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

const TextLine* TextCache::line(const std::string& text, int pixelSize, int outline) {
    if (text.empty()) return nullptr;
    // Keyed by the size the font renders, so sizes beyond its range share one line and one atlas.
    pixelSize = std::clamp(pixelSize, MIN_FONT_PX, MAX_FONT_PX);
    Key key{text, pixelSize, outline};
    auto it = _lines.find(key);
    if (it == _lines.end()) {
        TTF_Font* f = font(pixelSize);
        if (!f) return nullptr;
        // Map entries stay put as others are added, so a line can keep this pointer.
        GlyphAtlas& atlas = _atlases.try_emplace({pixelSize, outline}, outline).first->second;
        TextLine l;
        l.atlas = &atlas;
        int pen = 0;
        Uint32 previous = 0;
        for (Uint32 cp : codepoints(text)) {
            const GlyphAtlas::Glyph* g = atlas.glyph(f, cp);
            // A skipped glyph leaves `previous` alone, so kerning joins its neighbours.
            if (!g) continue;
            if (previous) pen += TTF_GetFontKerningSizeGlyphs32(f, previous, cp);
            previous = cp;
            // The outlined line starts `outline` in, as each outlined glyph does.
            const int x = pen + outline + g->left;
            l.pieces.push_back(
                {static_cast<float>(x), 0, static_cast<float>(g->width), static_cast<float>(g->height), g->x, g->y});
            l.width = std::max(l.width, x + g->width);
            l.height = std::max(l.height, g->height);
            pen += g->advance;
        }
        // Nothing is stored here, so such text is laid out again at each call.
        if (l.pieces.empty()) return nullptr;
        it = _lines.emplace(std::move(key), std::move(l)).first;
    }
    it->second.lastUsed = _frame;
    return &it->second;
}

size_t TextCache::rasterisedGlyphs() const {
    size_t n = 0;
    for (const auto& [key, atlas] : _atlases) n += atlas.glyphs();
    return n;
}

SDL_Point TextCache::measure(const std::string& text, int pixelSize) {
    TTF_Font* f = font(pixelSize);
    int w = 0, h = 0;
    if (f && !text.empty()) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return {w, h};
}

void TextCache::endFrame() {
    ++_frame;
    // A line last used in frame 10 goes when the count reaches 131, and pointers to it end there.
    std::erase_if(_lines, [&](const auto& kv) { return _frame - kv.second.lastUsed > TEXT_KEEP_FRAMES; });
}

}  // namespace velmora::app
