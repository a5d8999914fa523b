/*
 * Writes the visible interface of each due frame as a line of JSON. addOverlay converts UI items
 * from logical to target pixels, places world labels through the frame's camera, and measures text
 * with the hook's own TextCache instead of drawing it. The frame number it tests and writes is the
 * one frameDone advances. open has to succeed first, as nothing is written without a working
 * stream.
 */
#include "app/UiDump.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/render/LabelLayout.h"
#include "app/render/Renderer.h"

namespace velmora::app {
namespace {

using Json = nlohmann::ordered_json;

// Each value is rounded by itself, so x plus width can differ by a pixel from the rounded right
// edge.
Json element(const std::string& name, const std::string& text, float x, float y, float w, float h) {
    auto px = [](float v) { return std::lround(v); };
    return Json{{"name", name}, {"text", text}, {"rect", {px(x), px(y), px(w), px(h)}}};
}

}  // namespace

UiDump::UiDump(std::string path, int every, int width, int height, Log& log)
    : _path(std::move(path)), _every(every), _width(width), _height(height), _text(DEFAULT_FONT_PATH, log) {}

// With no path given this succeeds without creating a file.
bool UiDump::open(std::string& error) {
    if (!enabled()) return true;
    _out.open(_path, std::ios::out | std::ios::trunc);
    if (!_out) {
        error = "--ui-dump: cannot write '" + _path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

void UiDump::addOverlay(FrameScene& frame) const {
    // A stream that has failed stays failed, so after a write error later frames are skipped too.
    if (!due(_frame) || !_out) return;
    Json elements = Json::array();
    // Screen elements: logical pixels (bottom-left origin) scaled to the target, as drawn.
    const float sx = static_cast<float>(_width) / LOGICAL_WIDTH, sy = static_cast<float>(_height) / LOGICAL_HEIGHT;
    for (const UiItem& item : frame.ui) {
        if (item.hasRect && item.rect.color.a >= UI_DUMP_MIN_ALPHA) {
            const UiRect& r = item.rect;
            // Flips Y to the top-left origin: a centre at 1800 with height 80 has its top at 1920
            // - 1800 - 40 = 80, or 40 on a target 960 high.
            elements.push_back(element(item.name, "", (r.center.x - r.size.x / 2) * sx,
                                       (LOGICAL_HEIGHT - r.center.y - r.size.y / 2) * sy, r.size.x * sx,
                                       r.size.y * sy));
        }
        if (!item.hasText || item.text.color.a < UI_DUMP_MIN_ALPHA) continue;
        const UiText& t = item.text;
        // Measuring happens at the target's font size, so the result is already in target pixels
        // and is not scaled again.
        const int px = std::max(static_cast<int>(std::lround(t.fontSize * sy)), MIN_TEXT_PX);
        const SDL_Point size = _text.measure(t.text, px);
        const float boxX = (t.center.x - t.size.x / 2) * sx, boxW = t.size.x * sx;
        const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
        // Centred unless the alignment says otherwise: a 60 pixel line in a 100 pixel box starts
        // 20 in, or 40 in when aligned right. A line wider than its box sticks out on both sides.
        float x = boxX + (boxW - w) / 2;
        if (t.align == UiAlign::Left) x = boxX;
        if (t.align == UiAlign::Right) x = boxX + boxW - w;
        elements.push_back(element(item.name, t.text, x, (LOGICAL_HEIGHT - t.center.y) * sy - h / 2, w, h));
    }
    if (frame.hasCamera) {
        const Projector view(frame.camera, _width, _height);
        for (size_t i = 0; i < frame.labels.size(); ++i) {
            const WorldLabel& label = frame.labels[i];
            auto at = placeLabel(view, label);
            if (!at || at->alpha < UI_DUMP_MIN_ALPHA) continue;
            const int rendered = labelRenderSize(at->pixelHeight);
            const SDL_Point size = _text.measure(label.text, rendered);
            // The text is measured at the size it is rendered in, then stretched to the height the
            // label has on screen.
            const float scale = at->pixelHeight / static_cast<float>(rendered);
            const float w = static_cast<float>(size.x) * scale, h = static_cast<float>(size.y) * scale;
            const float x = at->center.x - w / 2, y = at->center.y - h / 2;
            if (x + w < 0 || y + h < 0 || x > static_cast<float>(_width) || y > static_cast<float>(_height)) continue;
            // labelNames may be shorter than labels; the text then stands in for the name.
            const std::string& name = i < frame.labelNames.size() ? frame.labelNames[i] : label.text;
            elements.push_back(element(name, label.text, x, y, w, h));
        }
    }
    Json line;
    line["frame"] = _frame;
    line["width"] = _width;
    line["height"] = _height;
    line["elements"] = std::move(elements);
    _out << line.dump() << '\n';
    // Flushed per line, so that lines already written outlast a crash of the process.
    _out.flush();
}

}  // namespace velmora::app
