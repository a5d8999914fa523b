/*
 * Turns a track layout into a flat list of coloured primitives: land, optional water, three bands
 * of plants and rocks on each side, hills and arches. The ground colour picks a theme, and the
 * theme picks both the colours and what may stand in each band. Every random choice comes from one
 * generator seeded by the layout's numbers, so an added, dropped or reordered roll changes
 * everything placed after it. The cover quad and the start beam's fade work from the same layout
 * and constants as the builder and must be changed together with it.
 */
#include "app/render/Scenery.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora::app {
namespace {

// Takes 0xRRGGBB and gives full alpha: 0x7fb069 becomes 127/255, 176/255, 105/255, 1.
constexpr Color hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1};
}

struct ThemeLook {
    Color ground;   // the track's ground in the levels of this theme
    Color land;     // beside the track, out to the horizon
    Color hills;
};

// The rows stand in the order of SceneryTheme's enumerators: themeOf casts a row's index to the
// enum, and Builder casts the enum back to an index.
constexpr std::array<ThemeLook, 4> LOOKS = {{
    {hex(0x7fb069), hex(0x6fa35a), hex(0x5e9651)},   // Meadow
    {hex(0xe9c46a), hex(0xd9a95a), hex(0xc98f52)},   // Desert
    {hex(0xb8a1d9), hex(0x9f8cc4), hex(0x9080ba)},   // Blossom
    {hex(0x8fa3b8), hex(0x7f96a8), hex(0x6f8798)},   // Lake
}};

// Land reaches this far to each side and this far past the track's end: beyond the fog's end,
// so the ground meets the sky at the horizon with no empty band.
constexpr float LAND_HALF_WIDTH = 90;
constexpr float LAND_BEYOND_END = 230;
constexpr float LAND_BEHIND_START = 40;
constexpr float LAND_DROP = 0.12f;   // its top lies this far below the track's ground

// A small deterministic generator (splitmix), independent of the game's random source.
class Dice {
public:
    explicit Dice(uint64_t seed) : _state(seed) {}
    float next() {
        // The state advances by a fixed odd step and wraps, which is well defined for unsigned
        // numbers; the lines below only mix a copy of it.
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but
        // never reaching 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }
    float range(float from, float to) { return from + (to - from) * next(); }
    // With three entries a roll of 0.7 gives 2.1 and so index 2; the remainder keeps the index
    // inside the array whatever rounding does. The result refers into `from`, and callers pass
    // temporaries, so it must be copied before the calling expression ends, as the by-value Color
    // parameters do.
    template <class T, size_t N> const T& pick(const std::array<T, N>& from) {
        return from[static_cast<size_t>(next() * static_cast<float>(N)) % N];
    }

private:
    uint64_t _state;
};

// Folds the bit patterns of five numbers together, in order, so swapping two values gives another
// seed. The ground colour is left out, and a track without a finish seeds like one whose finish is
// at -1.
uint64_t seedOf(const TrackLayout& t) {
    uint64_t seed = 0x5ce9e7ull;
    for (float f : {t.halfWidth, t.startZ, t.endZ, t.groundTop, t.finishZ.value_or(-1.0f)}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        seed = (seed ^ bits) * 0x100000001b3ull;
    }
    return seed;
}

// Holds references to the layout and the output list, so both must outlive it; buildScenery uses
// it as a temporary for one build.
class Builder {
public:
    Builder(const TrackLayout& track, std::vector<WorldPrimitive>& out)
        : _t(track),
          _out(out),
          _dice(seedOf(track)),
          _theme(themeOf(track.ground)),
          _look(LOOKS[static_cast<size_t>(_theme)]),
          _edge(track.halfWidth + SCENERY_MARGIN) {}

    // Land, water and arches roll no dice, so changing them leaves the plants and hills where they
    // were.
    void build() {
        _out.clear();
        land();
        if (_theme == SceneryTheme::Lake) water();
        for (float side : {-1.0f, 1.0f}) {
            // The step is rolled after the item it follows, and its lower bound above zero makes
            // the loop end. The three bands run 40, 80 and 150 past the track's end, all short of
            // the land's 230.
            for (float z = _t.startZ; z < _t.endZ + 40; z += _dice.range(2.4f, 4.4f)) near(side, z);
            for (float z = _t.startZ + 2; z < _t.endZ + 80; z += _dice.range(4.5f, 7.5f)) middle(side, z);
            for (float z = _t.startZ + 5; z < _t.endZ + 150; z += _dice.range(10, 16)) far(side, z);
        }
        hills();
        arch(_t.startZ + START_ARCH_AHEAD, false);
        if (_t.finishZ) arch(*_t.finishZ, true);
    }

private:
    float ground() const { return _t.groundTop; }

    // `at` is the centre of boxes, so callers add or take off half a height. Yaw comes before tilt
    // here, but euler takes the tilt first.
    void put(PrimitiveShape shape, Vector3 size, Vector3 at, Color color, float yaw = 0, float tilt = 0) {
        _out.push_back({shape, size, Pose{at, Quaternion::euler(tilt, yaw, 0)}, color});
    }

    void land() {
        const float top = ground() - LAND_DROP, depth = 0.3f;
        const float from = _t.startZ - LAND_BEHIND_START, to = _t.endZ + LAND_BEYOND_END;
        // Beside the track, from just outside its rails; then across, past its end.
        const float inner = _t.halfWidth + 0.25f, width = LAND_HALF_WIDTH - inner;
        // With a half width of 3.5, `inner` is 3.75 and `width` 86.25, so each side is centred
        // 46.875 out and ends exactly at LAND_HALF_WIDTH.
        for (float side : {-1.0f, 1.0f})
            put(PrimitiveShape::Box, {width, depth, to - from},
                {side * (inner + width / 2), top - depth / 2, (from + to) / 2}, _look.land);
        // Closes the gap of 2 × inner between the two sides, but only from the track's end on,
        // where no track ground fills it.
        put(PrimitiveShape::Box, {2 * inner, depth, to - _t.endZ}, {0, top - depth / 2, (_t.endZ + to) / 2},
            _look.land);
    }

    void water() {
        const float from = _t.startZ - LAND_BEHIND_START, to = _t.endZ + LAND_BEYOND_END;
        for (float side : {-1.0f, 1.0f}) {
            // Spans _edge + 2 to _edge + 11. Its top is 0.05 below the track's ground and so 0.07
            // above the land, which would otherwise hide it; the shore band's top is 0.01 higher
            // still.
            put(PrimitiveShape::Box, {9, 0.1f, to - from}, {side * (_edge + 6.5f), ground() - 0.1f, (from + to) / 2},
                hex(0x5ea7d6));
            // A paler band where the water meets the shore, its inner side a little nearer the track
            // than the water's so that the two never fight over one plane.
            put(PrimitiveShape::Box, {0.6f, 0.1f, to - from},
                {side * (_edge + 2.25f), ground() - 0.09f, (from + to) / 2}, hex(0xa9d6ee));
        }
    }

    // Low things close to the rails, which never hide the track: bushes, rocks, flowers, reeds.
    void near(float side, float z) {
        const float x = side * _dice.range(_edge + 0.7f, _edge + 2.6f);
        // One roll is compared with rising limits, so each share is the gap between two limits: in
        // the meadow 0.5 bushes, 0.3 flowers and 0.2 rocks, and a roll of 0.65 gives flowers.
        const float roll = _dice.next();
        switch (_theme) {
            case SceneryTheme::Meadow:
                if (roll < 0.5f) bush(x, z, _dice.pick(std::array{hex(0x4f9d4a), hex(0x5aa845), hex(0x3f8f45)}));
                else if (roll < 0.8f)
                    flowers(x, z, _dice.pick(std::array{hex(0xffffff), hex(0xffd84d), hex(0xff7b9c)}));
                else rock(x, z, 0.6f, hex(0x9a9a92));
                break;
            case SceneryTheme::Desert:
                if (roll < 0.55f)
                    rock(x, z, _dice.range(0.5f, 1.0f), _dice.pick(std::array{hex(0xc98f5a), hex(0xb07a4f)}));
                else if (roll < 0.8f) cactus(x, z, 0.7f);
                else bush(x, z, hex(0x9aa85a));
                break;
            case SceneryTheme::Blossom:
                if (roll < 0.6f) lavender(x, z);
                else if (roll < 0.85f) flowers(x, z, _dice.pick(std::array{hex(0xffffff), hex(0xffb7d5)}));
                else rock(x, z, 0.5f, hex(0xcfc6dd));
                break;
            case SceneryTheme::Lake:
                if (roll < 0.6f)
                    rock(x * 0.97f, z, _dice.range(0.4f, 0.9f), _dice.pick(std::array{hex(0x8a8f99), hex(0xa3a8b0)}));
                else reeds(side * (_edge + _dice.range(2.8f, 3.6f)), z);
                break;
        }
    }

    // Trees and taller things a little way off.
    void middle(float side, float z) {
        // Rolled for every theme, though the lake's pines then roll a place of their own beyond
        // the water.
        const float x = side * _dice.range(_edge + 3.5f, _edge + 11);
        switch (_theme) {
            case SceneryTheme::Meadow:
                tree(x, z, _dice.pick(std::array{hex(0x4f9d4a), hex(0x3f8f45), hex(0x6ab04c)}), hex(0x8b5a2b));
                break;
            case SceneryTheme::Desert:
                if (_dice.next() < 0.6f) cactus(x, z, _dice.range(1.0f, 1.5f));
                else rock(x, z, _dice.range(1.2f, 2.2f), hex(0xc4864f));
                break;
            case SceneryTheme::Blossom:
                tree(x, z, _dice.pick(std::array{hex(0xf4a6c8), hex(0xf7e1ef), hex(0xc99be0)}), hex(0x6b4a3a));
                break;
            case SceneryTheme::Lake:
                // The water fills the near side of this band; the trees stand on its far shore.
                pine(side * _dice.range(_edge + 11.5f, _edge + 15), z);
                break;
        }
    }

    // Sparse, bigger things far out, so the land does not look empty toward the horizon.
    void far(float side, float z) {
        // Starts beyond the lake's outer shore at _edge + 11, so no theme needs a place of its own
        // here.
        const float x = side * _dice.range(_edge + 16, _edge + 40);
        switch (_theme) {
            case SceneryTheme::Meadow: tree(x, z, hex(0x3f8f45), hex(0x8b5a2b), 1.6f); break;
            case SceneryTheme::Desert: rock(x, z, _dice.range(2.5f, 4.5f), hex(0xc98f5a)); break;
            case SceneryTheme::Blossom: tree(x, z, hex(0xe79bc4), hex(0x6b4a3a), 1.6f); break;
            case SceneryTheme::Lake: pine(x, z, 1.6f); break;
        }
    }

    void hills() {
        // A ring of low hills along the horizon, beside the track and across its far end. Each is
        // sunk past its middle into the land, so only its upper half is built.
        for (float side : {-1.0f, 1.0f})
            for (float z = _t.startZ; z < _t.endZ + LAND_BEYOND_END; z += _dice.range(18, 30)) {
                const float w = _dice.range(25, 45), h = _dice.range(6, 14);
                put(PrimitiveShape::Dome, {w, h, w * 1.4f}, {side * _dice.range(60, 80), ground() - h * 0.2f, z},
                    _look.hills);
            }
        // Steps of 22 to 32 over a width of 240 give 8 to 11 hills, set back 150 to 190 past the
        // track's end, where the land still runs beneath them.
        for (float x = -120; x <= 120; x += _dice.range(22, 32)) {
            const float w = _dice.range(30, 50), h = _dice.range(10, 22);
            put(PrimitiveShape::Dome, {w, h, w}, {x, ground() - h * 0.2f, _t.endZ + _dice.range(150, 190)},
                _look.hills);
        }
    }

    void bush(float x, float z, Color c) {
        const float s = _dice.range(0.8f, 1.3f);
        put(PrimitiveShape::Sphere, {s, s * 0.75f, s}, {x, ground() + s * 0.3f, z}, c);
    }

    void flowers(float x, float z, Color petals) {
        for (int i = 0; i < 2; ++i) {
            const float dx = _dice.range(-0.35f, 0.35f), dz = _dice.range(-0.4f, 0.4f);
            put(PrimitiveShape::Sphere, {0.26f, 0.2f, 0.26f}, {x + dx * side(x), ground() + 0.2f, z + dz}, petals);
        }
        // The leaves reach 0.2 above the ground and the blossoms 0.3, so the blossoms show above
        // them.
        put(PrimitiveShape::Sphere, {0.7f, 0.3f, 0.7f}, {x, ground() + 0.05f, z}, hex(0x5aa845));
    }

    void rock(float x, float z, float s, Color c) {
        // Pushed out by its own size so that even a wide rock stays clear of the rails.
        x += side(x) * s * 0.5f;
        // The push cancels the half width: at x = 4.8 a rock of size 1 moves to 5.3, and before it
        // is turned its inner face is still at 4.8.
        put(PrimitiveShape::Box, {s, s * _dice.range(0.5f, 0.8f), s * _dice.range(0.7f, 1.1f)},
            {x, ground() + s * 0.2f, z}, c, _dice.range(0, 90), _dice.range(-12, 12));
    }

    // `r` is the crown's full width, so moving out by half of it keeps the crown's inner edge at
    // the x asked for. With h = 1.2 and r = 2 the trunk ends at 1.2 and the crown spans 1.0 to
    // 2.8, overlapping it so that no gap shows. About half the trees get a second, smaller crown
    // on top, from 2.3 to 3.5.
    void tree(float x, float z, Color crown, Color trunk, float scale = 1) {
        const float h = _dice.range(1.0f, 1.5f) * scale, r = _dice.range(1.5f, 2.2f) * scale;
        x += side(x) * r * 0.5f;
        put(PrimitiveShape::Cylinder, {0.3f * scale, h, 0.3f * scale}, {x, ground() + h / 2, z}, trunk);
        put(PrimitiveShape::Sphere, {r, r * 0.9f, r}, {x, ground() + h + r * 0.35f, z}, crown);
        if (_dice.next() < 0.5f)
            put(PrimitiveShape::Sphere, {r * 0.7f, r * 0.6f, r * 0.7f}, {x, ground() + h + r * 0.85f, z + 0.1f}, crown);
    }

    void pine(float x, float z, float scale = 1) {
        const float h = _dice.range(2.2f, 3.2f) * scale;
        put(PrimitiveShape::Cylinder, {0.25f * scale, 0.8f * scale, 0.25f * scale}, {x, ground() + 0.4f * scale, z},
            hex(0x6b4a3a));
        // Starts at 0.6 × scale while the trunk reaches 0.8 × scale, so the two overlap whatever
        // height was rolled.
        put(PrimitiveShape::Capsule, {1.2f * scale, h, 1.2f * scale}, {x, ground() + 0.6f * scale + h / 2, z},
            _dice.pick(std::array{hex(0x3d6e58), hex(0x2f5f4c)}));
    }

    void cactus(float x, float z, float scale) {
        const float h = 2.0f * scale, w = 0.5f * scale;
        const Color green = hex(0x5f9e57);
        put(PrimitiveShape::Capsule, {w, h, w}, {x, ground() + h / 2, z}, green);
        const float arm = 0.8f * scale;
        // side(x) puts the arm on the side away from the track, so it never reaches toward the
        // lanes.
        put(PrimitiveShape::Capsule, {w * 0.7f, arm, w * 0.7f}, {x + side(x) * w, ground() + h * 0.55f, z}, green);
    }

    void lavender(float x, float z) {
        for (int i = 0; i < 2; ++i)
            put(PrimitiveShape::Capsule, {0.22f, 0.7f, 0.22f},
                {x + side(x) * 0.25f * i, ground() + 0.35f, z + 0.2f * i}, hex(0x8e6bbf));
        put(PrimitiveShape::Sphere, {0.9f, 0.35f, 0.9f}, {x + side(x) * 0.25f, ground() + 0.1f, z + 0.2f},
            hex(0x7da35c));
    }

    // The stems start 0.1 below the track's ground, under the water's surface at 0.05 below, so
    // they seem to rise out of it. The second stands a little farther out and on.
    void reeds(float x, float z) {
        for (int i = 0; i < 2; ++i)
            put(PrimitiveShape::Cylinder, {0.07f, 0.9f, 0.07f},
                {x + side(x) * 0.2f * i, ground() + 0.35f, z + 0.25f * i}, hex(0x6f8f3f));
    }

    void arch(float z, bool finish) {
        // The posts' inner faces stand exactly at _edge, clear of the rails' margin, and `top` is
        // the underside of the beam.
        const float post = 0.45f, x = _edge + post / 2, top = ground() + ARCH_CLEARANCE;
        // The start beam is thin, and fades before the camera runs under it (fadeStartBeam).
        const float beam = finish ? 0.6f : 0.45f;
        const Color postColor = finish ? hex(0xffffff) : hex(0xf4f1de);
        for (float side : {-1.0f, 1.0f}) {
            put(PrimitiveShape::Box, {post, top + beam - ground(), post}, {side * x, (ground() + top + beam) / 2, z},
                postColor);
            // A ball of radius 0.35 centred 0.3 above the post sinks 0.05 into it.
            put(PrimitiveShape::Sphere, {0.7f, 0.7f, 0.7f}, {side * x, top + beam + 0.3f, z}, hex(0xffc93c));
        }
        // From outer face to outer face of the posts: 9.1 for a half width of 3.5.
        const float span = 2 * x + post;
        if (!finish) {
            put(PrimitiveShape::Box, {span, beam, 0.4f}, {0, top + beam / 2, z}, hex(0xff8c42));
            // Deeper than the beam by 0.02 on each face, so the stripe shows in front of it
            // instead of sharing its plane. Both pieces must keep this z and full span, by which
            // isStartBeam knows them.
            put(PrimitiveShape::Box, {span, 0.16f, 0.44f}, {0, top + beam * 0.5f, z}, hex(0xffd166));
            return;
        }
        // A chequered band: two rows of squares, light and dark in turn.
        const int squares = 12;
        const float w = span / squares;
        // Row and column parity alternate the colours: square 0 is light in the lower row and dark
        // in the upper. With a beam of 0.6 the rows are centred 0.15 and 0.45 above its underside.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < squares; ++i)
                put(PrimitiveShape::Box, {w, beam / 2, 0.4f},
                    {-span / 2 + w * (static_cast<float>(i) + 0.5f),
                     top + beam * (0.25f + 0.5f * static_cast<float>(row)), z},
                    (i + row) % 2 ? hex(0x222222) : hex(0xfafafa));
    }

    static float side(float x) { return x < 0 ? -1.0f : 1.0f; }

    const TrackLayout& _t;
    std::vector<WorldPrimitive>& _out;
    Dice _dice;
    SceneryTheme _theme;
    ThemeLook _look;
    float _edge;
};

// Squared, as only comparisons are made with it; alpha does not count.
float distance2(Color a, Color b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

}  // namespace

// A ground matching no row still gets the nearest theme, and on a tie the earlier row wins because
// the comparison is strict.
SceneryTheme themeOf(Color ground) {
    size_t best = 0;
    for (size_t i = 1; i < LOOKS.size(); ++i)
        if (distance2(ground, LOOKS[i].ground) < distance2(ground, LOOKS[best].ground)) best = i;
    return static_cast<SceneryTheme>(best);
}

void buildScenery(const TrackLayout& track, std::vector<WorldPrimitive>& out) { Builder(track, out).build(); }

CoverQuad landCover(const TrackLayout& track) {
    // Begins at the track's start, not at the land's own start 40 behind it, because the strip
    // between the two sides is open there.
    const float y = track.groundTop - LAND_DROP, from = track.startZ, to = track.endZ + LAND_BEYOND_END;
    const float x = LAND_HALF_WIDTH;
    return {Vector3{-x, y, from}, Vector3{-x, y, to}, Vector3{x, y, to}, Vector3{x, y, from}};
}

bool isStartBeam(const TrackLayout& track, const WorldPrimitive& p) {
    // The beam's pieces are the ones at the arch's place reaching over the lanes.
    return p.pose.position.z == track.startZ + START_ARCH_AHEAD && p.size.x > 2 * track.halfWidth;
}

void fadeStartBeam(const TrackLayout& track, float cameraZ, std::span<WorldPrimitive> drawn) {
    const float z = track.startZ + START_ARCH_AHEAD;
    // A camera 8.5 or more before the arch sees the beam whole, at 7.25 half of it, and at 6 or
    // nearer, or once past it, nothing.
    const float shown = clamp01((z - cameraZ - START_BEAM_FADE_TO) / (START_BEAM_FADE_FROM - START_BEAM_FADE_TO));
    if (shown >= 1) return;
    // The alpha is multiplied in place, so `drawn` must hold fresh colours for each frame: a
    // second call at half would leave a quarter.
    for (WorldPrimitive& p : drawn)
        if (isStartBeam(track, p)) p.color.a *= shown;
}

}  // namespace velmora::app
