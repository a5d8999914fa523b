#include "app/render/Sprites.h"

#include <algorithm>
#include <cmath>

namespace velmora::app {
namespace {

// Pictures are drawn from signed distances (negative inside) in a square from -1 to 1, y up;
// `px` is one pixel in those units, so every edge is smoothed over one pixel.
using Painter = Color (*)(Vector2 p, float px);

float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
Vector2 rotate(Vector2 p, float degrees) {
    const float c = std::cos(degrees * DEG_TO_RAD), s = std::sin(degrees * DEG_TO_RAD);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

float circle(Vector2 p, float r) { return p.length() - r; }
float roundBox(Vector2 p, Vector2 half, float r) {
    const Vector2 q{std::abs(p.x) - half.x + r, std::abs(p.y) - half.y + r};
    return Vector2{std::max(q.x, 0.0f), std::max(q.y, 0.0f)}.length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return (pa - ba * h).length() - r;
}
// A five-pointed star of outer radius `r`; `inner` sets how deep the notches go (0..1).
float star(Vector2 p, float r, float inner) {
    const Vector2 k1{0.809017f, -0.587785f}, k2{-k1.x, k1.y};
    p.x = std::abs(p.x);
    p = p - k1 * (2 * std::max(dot(k1, p), 0.0f));
    p = p - k2 * (2 * std::max(dot(k2, p), 0.0f));
    p.x = std::abs(p.x);
    p.y -= r;
    const Vector2 ba = Vector2{-k1.y, k1.x} * inner - Vector2{0, 1};
    const float h = std::clamp(dot(p, ba) / dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return (p - ba * h).length() * (side < 0 ? -1.0f : 1.0f);
}
float rhombus(Vector2 p, Vector2 b) {
    p = {std::abs(p.x), std::abs(p.y)};
    const Vector2 t = b - p * 2;
    const float h = std::clamp((t.x * b.x - t.y * b.y) / dot(b, b), -1.0f, 1.0f);
    const float d = (p - Vector2{b.x * (1 - h), b.y * (1 + h)} * 0.5f).length();
    return p.x * b.y + p.y * b.x - b.x * b.y < 0 ? -d : d;
}

float cover(float d, float px) { return clamp01(0.5f - d / px); }
Color mix(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// `src` laid over `dst` where `amount` of it covers the pixel. A pixel nothing covers keeps the
// colour it started with, so filtering at an edge does not pull in a stray colour.
Color over(Color dst, Color src, float amount) {
    const float sa = src.a * amount;
    if (sa <= 0) return dst;
    const float da = dst.a * (1 - sa), a = sa + da;
    return {(src.r * sa + dst.r * da) / a, (src.g * sa + dst.g * da) / a, (src.b * sa + dst.b * da) / a, a};
}
// A filled shape with a line of width `line` round its outside.
Color outlined(Color dst, float d, Color fill, Color ink, float line, float px) {
    return over(over(dst, ink, cover(d - line, px)), fill, cover(d, px));
}

constexpr Color INK{0.16f, 0.12f, 0.22f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color CLEAR_WHITE{1, 1, 1, 0};
constexpr float LINE = 0.06f;

// White shading for pictures tinted by their image: lit from the top left.
Color shaded(Vector2 p, float depth = 0.3f) {
    return mix(WHITE, Color{0.62f, 0.62f, 0.7f, 1}, depth * (0.5f - 0.5f * (p.y - p.x) * 0.7f));
}

Color coin(Vector2 p, float px) {
    const Color brown{0.45f, 0.27f, 0.02f, 1};
    Color c = over(Color{brown.r, brown.g, brown.b, 0}, brown, cover(circle(p, 0.97f), px));
    // The rim is lit from above, the sunken face from below, as a stamped coin is.
    c = over(c, mix(Color{1, 0.88f, 0.35f, 1}, Color{0.85f, 0.52f, 0.04f, 1}, 0.5f - 0.5f * p.y),
             cover(circle(p, 0.9f), px));
    c = over(c, mix(Color{0.86f, 0.56f, 0.05f, 1}, Color{1, 0.8f, 0.18f, 1}, 0.5f - 0.5f * p.y),
             cover(circle(p, 0.7f), px));
    c = over(c, Color{1, 0.85f, 0.25f, 1}, cover(circle(p, 0.64f), px));
    c = over(c, Color{0.9f, 0.6f, 0.06f, 1}, cover(star(p, 0.42f, 0.45f), px));
    c = over(c, Color{1, 0.93f, 0.55f, 1}, cover(star(p + Vector2{0.03f, -0.03f}, 0.36f, 0.45f), px));
    // The shine: a soft streak across the upper left and a glint.
    const Vector2 s = rotate(p - Vector2{-0.34f, 0.36f}, -45);
    const float streak = Vector2{s.x / 0.34f, s.y / 0.11f}.length() - 1;
    c = over(c, Color{1, 1, 1, 0.6f}, clamp01(-streak * 2) * cover(circle(p, 0.9f), px));
    return over(c, Color{1, 1, 1, 0.9f}, cover(circle(p - Vector2{0.42f, 0.5f}, 0.07f), px));
}

Color hand(Vector2 p, float px) {
    const float palm = roundBox(p - Vector2{0.02f, -0.34f}, {0.34f, 0.3f}, 0.16f);
    const float index = capsule(p, {-0.17f, -0.15f}, {-0.17f, 0.8f}, 0.14f);
    const float thumb = capsule(p, {-0.3f, -0.38f}, {-0.52f, -0.06f}, 0.12f);
    const float fingers[3] = {capsule(p, {0.05f, -0.14f}, {0.05f, 0.0f}, 0.12f),
                              capsule(p, {0.22f, -0.17f}, {0.22f, -0.05f}, 0.11f),
                              capsule(p, {0.37f, -0.22f}, {0.37f, -0.12f}, 0.09f)};
    float body = std::min({palm, index, thumb, fingers[0], fingers[1], fingers[2]});
    const float cuff = roundBox(p - Vector2{0.02f, -0.8f}, {0.3f, 0.13f}, 0.05f);
    const Color skin = mix(WHITE, Color{0.86f, 0.88f, 0.94f, 1}, 0.5f + 0.5f * p.x);
    Color c = outlined(Color{INK.r, INK.g, INK.b, 0}, body, skin, INK, LINE, px);
    // Creases where the curled fingers and the thumb lie on the palm.
    for (float f : {fingers[0], fingers[1], fingers[2], thumb})
        if (body < 0) c = over(c, INK, cover(std::abs(f) - LINE * 0.35f, px));
    return outlined(c, cuff, Color{0.35f, 0.6f, 1, 1}, INK, LINE, px);
}

Color ring(Vector2 p, float px) {
    Color c = over(Color{0, 0, 0, 0}, Color{0, 0, 0, 0.25f}, cover(circle(p, 0.98f), px));
    c = over(c, Color{1, 1, 1, 0.2f}, cover(circle(p, 0.94f), px));
    return over(c, Color{1, 1, 1, 0.85f}, cover(std::abs(p.length() - 0.86f) - 0.07f, px));
}

// A plain white disc: the corners of rounded panels and pills, cut from it nine ways.
Color disc(Vector2 p, float px) { return over(CLEAR_WHITE, WHITE, cover(circle(p, 1), px)); }

Color knob(Vector2 p, float px) {
    Color c = outlined(Color{0, 0, 0, 0}, circle(p, 0.9f), shaded(p, 0.35f), Color{0, 0, 0, 0.35f}, LINE, px);
    return over(c, Color{1, 1, 1, 0.8f}, cover(circle(p - Vector2{-0.3f, 0.3f}, 0.22f), px));
}

// The shop's decorations, each its own shape, white so the image tints it in the decoration's
// colour.
Color barrettes(Vector2 p, float px) {
    Color c = CLEAR_WHITE;
    for (float side : {-1.0f, 1.0f}) {
        const Vector2 q = rotate(p - Vector2{0.3f * side, 0}, 15 * side);
        c = outlined(c, roundBox(q, {0.15f, 0.62f}, 0.14f), shaded(p), INK, LINE, px);
        c = over(c, Color{0.5f, 0.5f, 0.55f, 1}, cover(roundBox(q, {0.03f, 0.42f}, 0.03f), px));
    }
    return c;
}

Color barrette(Vector2 p, float px) {
    const float bar = roundBox(p, {0.82f, 0.3f}, 0.18f);
    Color c = outlined(CLEAR_WHITE, bar, shaded(p), INK, LINE, px);
    c = over(c, Color{0.55f, 0.55f, 0.6f, 1}, cover(roundBox(p, {0.6f, 0.05f}, 0.05f), px));
    return outlined(c, circle(p, 0.2f), shaded(p, 0.15f), INK, LINE * 0.7f, px);
}

// A band round the centre from `inner` to `outer`, rounded like a tube.
Color band(Vector2 p, float px, float inner, float outer) {
    const float mid = 0.5f * (inner + outer), half = 0.5f * (outer - inner);
    const float d = std::abs(p.length() - mid) - half;
    const float roundness = 1 - std::min(1.0f, std::abs(p.length() - mid) / half);
    Color fill = mix(shaded(p, 0.45f), WHITE, 0.5f * roundness);
    return outlined(CLEAR_WHITE, d, fill, INK, LINE, px);
}
Color elastic(Vector2 p, float px) { return band(p, px, 0.36f, 0.82f); }
Color hairRing(Vector2 p, float px) {
    Color c = band(p, px, 0.68f, 0.86f);
    return over(c, Color{1, 1, 1, 0.9f}, cover(circle(p - Vector2{-0.5f, 0.55f}, 0.07f), px));
}

Color stars(Vector2 p, float px) {
    Color c = CLEAR_WHITE;
    const struct {
        Vector2 at;
        float r;
    } placed[3] = {{{-0.42f, 0.38f}, 0.38f}, {{0.45f, 0.22f}, 0.32f}, {{-0.02f, -0.45f}, 0.45f}};
    for (const auto& s : placed) c = outlined(c, star(p - s.at, s.r, 0.5f), shaded(p), INK, LINE, px);
    return c;
}

Color gems(Vector2 p, float px) {
    Color c = CLEAR_WHITE;
    for (Vector2 at : {Vector2{-0.5f, 0.25f}, Vector2{0.5f, 0.25f}, Vector2{0, -0.35f}}) {
        const Vector2 q = p - at;
        c = outlined(c, rhombus(q, {0.3f, 0.42f}), shaded(q, 0.5f), INK, LINE, px);
        // A facet catching the light on the upper left.
        c = over(c, Color{1, 1, 1, 0.85f}, cover(rhombus(q - Vector2{-0.08f, 0.1f}, {0.09f, 0.13f}), px));
    }
    return c;
}

SpriteImage paint(int width, int height, Painter painter) {
    SpriteImage image{width, height, std::vector<Color>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    const float px = 2.0f / static_cast<float>(width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Vector2 p{(static_cast<float>(x) + 0.5f) * px - 1, 1 - (static_cast<float>(y) + 0.5f) * px};
            image.pixels[static_cast<size_t>(y * width + x)] = painter(p, px);
        }
    return image;
}

// White, strongest at the screen's edges and clear from GLOW_BORDER of the width inward.
SpriteImage edgeGlow() {
    SpriteImage image{GLOW_WIDTH, GLOW_HEIGHT, {}};
    const float reach = GLOW_BORDER * GLOW_WIDTH;
    for (int y = 0; y < GLOW_HEIGHT; ++y)
        for (int x = 0; x < GLOW_WIDTH; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            const float edge = std::min({fx, GLOW_WIDTH - fx, fy, GLOW_HEIGHT - fy});
            const float t = 1 - clamp01(edge / reach);
            image.pixels.push_back(Color{1, 1, 1, t * t});
        }
    return image;
}

struct Entry {
    std::string name;
    Painter painter;
};
const std::vector<Entry>& entries() {
    static const std::vector<Entry> all = {
        {"coin", coin},          {"hand", hand},           {"ring", ring},         {"knob", knob},
        {ROUND_SPRITE, disc},    {"barrettes", barrettes}, {"barrette", barrette}, {"elastic", elastic},
        {"hair-ring", hairRing}, {"stars", stars},         {"gems", gems},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& spriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : entries()) n.push_back(e.name);
        n.push_back("edge-glow");
        return n;
    }();
    return names;
}

TexelRect clearMiddle(const SpriteImage& image) {
    if (image.empty()) return {};
    auto clear = [&](int x, int y) { return image.at(x, y).a * 255.0f < 0.5f; };
    const int cx = image.width / 2, cy = image.height / 2;
    if (!clear(cx, cy)) return {};
    TexelRect r{cx, cy, cx + 1, cy + 1};
    while (r.x0 > 0 && clear(r.x0 - 1, cy)) --r.x0;
    while (r.x1 < image.width && clear(r.x1, cy)) ++r.x1;
    while (r.y0 > 0 && clear(cx, r.y0 - 1)) --r.y0;
    while (r.y1 < image.height && clear(cx, r.y1)) ++r.y1;
    auto allClear = [&] {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                if (!clear(x, y)) return false;
        return true;
    };
    // A round hole holds less than the cross through its middle: shrink toward the middle until it
    // is clear throughout (at the latest at the middle texel itself).
    while (!allClear()) {
        r.x0 = std::min(r.x0 + 1, cx);
        r.x1 = std::max(r.x1 - 1, cx + 1);
        r.y0 = std::min(r.y0 + 1, cy);
        r.y1 = std::max(r.y1 - 1, cy + 1);
    }
    return r;
}

SpriteImage generateSprite(const std::string& name) {
    if (name == "edge-glow") return edgeGlow();
    for (const Entry& e : entries())
        if (e.name == name) return paint(SPRITE_SIZE, SPRITE_SIZE, e.painter);
    return {};
}

}  // namespace velmora::app
