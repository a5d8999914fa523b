/*
 * Turns tubes given as a few points into coloured triangles. sampleLine smooths the points into
 * evenly spaced rings with radii and frames; sweepHair, sweepStrand and sweepPipe shape those
 * rings, and sweep joins them into quads, coloured by quadColor from the tube's spots and paint. A
 * shaped ring line is kept apart from the unbent line, which goes on serving for paint lookups, so
 * curls and lobes do not shift the paint. Hosts are built before strands, because a strand winds
 * round its host's stored line. The line and corner buffers are reused between calls, so one
 * builder cannot run two builds at once.
 */
#include "app/render/TubeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/paint/Paint.h"

namespace velmora::app {
namespace {

constexpr int DENSE_STEPS = 4;          // curve samples per span between two points
constexpr int RINGS_PER_LOBE = 5;
constexpr int RINGS_PER_CURL = 6;
constexpr float INSIDE_SHADE = 0.6f;    // a pipe's inside is in its own shadow
constexpr float TIP_POINT = 1.5f;       // how far past the last ring the point reaches, in its radii

// The curve meets p1 at t = 0 and p2 at t = 1, so neighbouring spans join; p0 and p3 only shape
// the slopes.
Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// atan2 to within 0.005 radians, in [0, 2π): enough to pick a paint column, several times faster.
float fullAngle(float y, float x) {
    // The angle is found in the first eighth of the circle and then unfolded by the signs and the
    // larger side: y = 1, x = -1 gives PI / 4, then 3 PI / 4.
    float ax = std::fabs(x), ay = std::fabs(y);
    float big = std::max(ax, ay);
    if (big < 1e-20f) return 0;
    float q = std::min(ax, ay) / big;
    float a = q * (PI / 4 + 0.273f * (1 - q));   // atan(q) on [0, 1]
    if (ay > ax) a = PI / 2 - a;
    if (x < 0) a = PI - a;
    return y < 0 ? 2 * PI - a : a;
}

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void addTriangle(TubeMesh& out, Vector3 a, Vector3 b, Vector3 c, Color color) {
    Vector3 n = Vector3::cross(b - a, c - a);
    float len = n.length();
    // A triangle with almost no area has no usable normal. It is left out of both lists, which
    // must stay in step because colours are matched by index.
    if (len < 1e-12f) return;
    out.triangles.push_back({a, b, c, n / len});
    out.colors.push_back(color);
}

}  // namespace

void TubeBuilder::build(const std::vector<WorldTube>& tubes, TubeMesh& out) {
    out.clear();
    // The list only grows, so lines keep their allocated buffers from one build to the next.
    if (_lines.size() < tubes.size()) _lines.resize(tubes.size());
    for (size_t i = 0; i < tubes.size(); ++i) {
        const WorldTube& t = tubes[i];
        Line& line = _lines[i];
        // Clears the mark left by an earlier build, so that a strand cannot wind round an old
        // line.
        line.built = false;
        if (t.host >= 0) continue;
        float root = std::max(t.rootRadius, 1e-4f);
        // Plaits and curls need several rings per wave to show their shape; a plain tube has one
        // per root radius.
        float spacing = t.plaited    ? LOBE_LENGTH * root / RINGS_PER_LOBE
                        : t.curl > 0 ? CURL_WAVELENGTH * root / RINGS_PER_CURL
                                     : root;
        sampleLine(t, spacing, line);
        if (!line.built) continue;
        if (t.hollow) sweepPipe(t, line, out);
        else sweepHair(t, line, out);
    }
    for (size_t i = 0; i < tubes.size(); ++i) {
        const WorldTube& t = tubes[i];
        // A host number past the end is ignored. A strand that names another strand is dropped
        // too, as the first loop leaves that line unbuilt.
        if (t.host < 0 || static_cast<size_t>(t.host) >= tubes.size()) continue;
        const Line& hostLine = _lines[static_cast<size_t>(t.host)];
        if (hostLine.built) sweepStrand(t, tubes[static_cast<size_t>(t.host)], hostLine, out);
    }
}

void TubeBuilder::sampleLine(const WorldTube& tube, float spacing, Line& line) {
    const std::vector<Vector3>& p = tube.points;
    line.built = false;
    if (p.size() < 2) return;
    _dense.clear();
    _denseAlong.clear();
    const size_t n = p.size();
    for (size_t j = 0; j + 1 < n; ++j) {
        // At the ends the missing neighbour is replaced by the end point itself.
        Vector3 p0 = p[j == 0 ? 0 : j - 1], p3 = p[std::min(j + 2, n - 1)];
        for (int s = 0; s < DENSE_STEPS; ++s)
            _dense.push_back(catmullRom(p0, p[j], p[j + 1], p3, static_cast<float>(s) / DENSE_STEPS));
    }
    // Each span stops one sample short of its end, so the last point is added here: 3 points give
    // 2 * 4 + 1 = 9 samples.
    _dense.push_back(p.back());
    _denseAlong.push_back(0);
    for (size_t j = 1; j < _dense.size(); ++j)
        _denseAlong.push_back(_denseAlong.back() + Vector3::distance(_dense[j - 1], _dense[j]));
    const float length = _denseAlong.back();
    // Points that all but coincide give no direction, so the line stays unbuilt and nothing is
    // drawn. Later divisions by the length rely on this.
    if (length < 1e-5f) return;

    // Rounding up keeps rings no further apart than asked, until MAX_RINGS caps them: length 10 at
    // spacing 3 gives 4 gaps of 2.5, so 5 rings.
    const int gaps = std::clamp(static_cast<int>(std::ceil(length / std::max(spacing, 1e-4f))), 1, MAX_RINGS - 1);
    const auto rings = static_cast<size_t>(gaps + 1);
    line.centre.resize(rings);
    line.tangent.resize(rings);
    line.along.resize(rings);
    line.radius.resize(rings);
    line.paintU.resize(rings);
    line.paintV.resize(rings);
    line.length = length;
    // Ring distances only grow, so the search carries on from the last segment instead of starting
    // over.
    size_t seg = 0;
    for (size_t i = 0; i < rings; ++i) {
        float d = length * static_cast<float>(i) / static_cast<float>(gaps);
        while (seg + 2 < _dense.size() && _denseAlong[seg + 1] < d) ++seg;
        float span = _denseAlong[seg + 1] - _denseAlong[seg];
        // Repeated points make a segment of no length, which must not be divided by.
        float f = span > 1e-9f ? clamp01((d - _denseAlong[seg]) / span) : 0.0f;
        line.centre[i] = Vector3::lerp(_dense[seg], _dense[seg + 1], f);
        line.along[i] = d;
        line.radius[i] = lerpUnclamped(tube.rootRadius, tube.tipRadius, d / length);
    }
    for (size_t i = 0; i < rings; ++i) {
        // The direction runs from the ring before to the ring after; the two ends use their single
        // neighbour.
        Vector3 t = line.centre[std::min(i + 1, rings - 1)] - line.centre[i == 0 ? 0 : i - 1];
        line.tangent[i] = t.sqrLength() > 1e-12f ? t.normalized() : (i > 0 ? line.tangent[i - 1] : Vector3::forward());
        // The paint's axes depend on this tangent alone, unlike the carried axes, which depend on
        // the rings before.
        paintCellFrame(line.tangent[i], line.paintU[i], line.paintV[i]);
    }
    carryFrames(line);
    line.built = true;
}

// Each ring takes over the previous n1 less its part along the new tangent, so the corners of
// neighbouring rings line up and the tube does not twist. The tangents must be set first.
void TubeBuilder::carryFrames(Line& line) {
    const size_t rings = line.centre.size();
    line.n1.resize(rings);
    line.n2.resize(rings);
    for (size_t i = 0; i < rings; ++i) {
        Vector3 t = line.tangent[i];
        Vector3 u = i == 0 ? Vector3::zero() : line.n1[i - 1] - t * Vector3::dot(line.n1[i - 1], t);
        // Happens at the first ring, or where the line turns straight along the old n1 and nothing
        // of it is left; a new axis is then taken from the tangent.
        if (u.sqrLength() < 1e-10f) {
            Vector3 v;
            paintCellFrame(t, u, v);
        }
        line.n1[i] = u.normalized();
        line.n2[i] = Vector3::cross(t, line.n1[i]);
    }
}

void TubeBuilder::sweepHair(const WorldTube& tube, const Line& line, TubeMesh& out) {
    const size_t rings = line.centre.size();
    const float root = std::max(tube.rootRadius, 1e-4f);
    // On a long plait the ring cap spreads the rings out. The lobes are then lengthened so that
    // each still spans RINGS_PER_LOBE gaps; with fewer their shape would be lost.
    const float lobe = std::max(LOBE_LENGTH * root, RINGS_PER_LOBE * line.length / (MAX_RINGS - 1));
    _ring.centre.resize(rings);
    _ring.radius.resize(rings);
    _ring.along = line.along;
    for (size_t i = 0; i < rings; ++i) {
        Vector3 c = line.centre[i];
        float r = line.radius[i];
        if (tube.curl > 0) {
            float a = 2 * PI * line.along[i] / (CURL_WAVELENGTH * root);
            // Moves the centre round a circle as it goes along, which makes a helix of one turn
            // per wavelength.
            c += (line.n1[i] * std::cos(a) + line.n2[i] * std::sin(a)) * (tube.curl * CURL_AMPLITUDE * root);
        }
        _ring.centre[i] = c;
        _ring.radius[i] = r;
    }
    // The curl has moved the centres, so directions and frames are worked out anew; the old ones
    // would tilt the rings.
    _ring.tangent.resize(rings);
    for (size_t i = 0; i < rings; ++i) {
        Vector3 t = _ring.centre[std::min(i + 1, rings - 1)] - _ring.centre[i == 0 ? 0 : i - 1];
        _ring.tangent[i] = t.sqrLength() > 1e-12f ? t.normalized() : line.tangent[i];
    }
    carryFrames(_ring);
    // A plain tube is left open at both ends.
    const bool closed = tube.plaited || tube.curl > 0;
    sweep(_ring, tube, line, tube.color, SIDES, closed, closed, false, out, tube.plaited ? lobe : 0);
}

void TubeBuilder::sweepStrand(const WorldTube& strand, const WorldTube& host, const Line& hostLine, TubeMesh& out) {
    // A strand without curl adds no triangles.
    if (strand.curl <= 0) return;
    const float curl = std::min(strand.curl, 1.0f);
    const size_t rings = hostLine.centre.size();
    const float hostRoot = std::max(host.rootRadius, 1e-4f);
    const float turn = lerpUnclamped(STRAND_TURN, CURLY_STRAND_TURN, curl) * hostRoot;
    _ring.centre.resize(rings);
    _ring.radius.resize(rings);
    _ring.along = hostLine.along;
    for (size_t i = 0; i < rings; ++i) {
        float r = hostLine.radius[i];
        // The orbit grows from half the host's radius to 1.2 times it. At a curl of 0.5 it is
        // 0.85, so the strand's centre still runs inside the host.
        float orbit = r * (0.5f + 0.7f * curl);
        float a = strand.strandAngle * DEG_TO_RAD + 2 * PI * hostLine.along[i] / turn;
        _ring.centre[i] = hostLine.centre[i] + (hostLine.n1[i] * std::cos(a) + hostLine.n2[i] * std::sin(a)) * orbit;
        _ring.radius[i] = r * STRAND_RADIUS;
    }
    _ring.tangent.resize(rings);
    for (size_t i = 0; i < rings; ++i) {
        Vector3 t = _ring.centre[std::min(i + 1, rings - 1)] - _ring.centre[i == 0 ? 0 : i - 1];
        _ring.tangent[i] = t.sqrLength() > 1e-12f ? t.normalized() : hostLine.tangent[i];
    }
    carryFrames(_ring);
    // The paint and spots come from the host; the strand's own colour serves where they give none.
    sweep(_ring, host, hostLine, strand.color, STRAND_SIDES, true, true, false, out);
}

void TubeBuilder::sweepPipe(const WorldTube& tube, const Line& line, TubeMesh& out) {
    // The wall is swept twice over the same corners, once facing out and once facing in, so that
    // it shows from both sides.
    sweep(line, tube, line, tube.color, PIPE_SIDES, false, false, false, out);
    sweep(line, tube, line, tube.color, PIPE_SIDES, false, false, true, out);
}

void TubeBuilder::sweep(const Line& ring, const WorldTube& paintTube, const Line& paintLine, Color fallback, int sides,
                        bool capRoot, bool pointTip, bool inside, TubeMesh& out, float lobe) {
    const size_t rings = ring.centre.size();
    const auto n = static_cast<size_t>(sides);
    // Corner k of ring i is stored at i * n + k.
    _corners.resize(rings * n);
    _bulges.resize(rings * n);
    _cos.resize(n);
    _sin.resize(n);
    for (size_t k = 0; k < n; ++k) {
        float a = 2 * PI * static_cast<float>(k) / static_cast<float>(sides);
        _cos[k] = std::cos(a);
        _sin[k] = std::sin(a);
    }
    for (size_t i = 0; i < rings; ++i)
        for (size_t k = 0; k < n; ++k) {
            float r = ring.radius[i];
            float bulge = 1;
            if (lobe > 0) {
                // Lobes pinch along a V round the tube, the way a plait's crossings lie.
                float u = ring.along[i] / lobe + LOBE_CHEVRON * std::fabs(_cos[k]);
                // Runs from 0 at a pinch to 1 in the middle of a lobe: u = 2 gives 0 and u = 2.5
                // gives 1. The radius narrows by LOBE_DEPTH at the pinch.
                bulge = std::sin(PI * (u - std::floor(u)));
                r *= 1 - LOBE_DEPTH + LOBE_DEPTH * bulge;
            }
            _bulges[i * n + k] = bulge;
            _corners[i * n + k] = ring.centre[i] + (ring.n1[i] * _cos[k] + ring.n2[i] * _sin[k]) * r;
        }
    // The remainder brings corner n back to corner 0, which closes the ring.
    auto corner = [&](size_t i, size_t k) { return _corners[i * n + k % n]; };
    auto bulgeAt = [&](size_t i, size_t k) { return _bulges[i * n + k % n]; };
    Color rowColor = fallback;
    for (size_t i = 0; i + 1 < rings; ++i)
        for (size_t k = 0; k < n; ++k) {
            Vector3 a = corner(i, k), b = corner(i, k + 1), c = corner(i + 1, k + 1), d = corner(i + 1, k);
            Color color = quadColor(paintTube, paintLine, i, (a + b + c + d) * 0.25f, fallback);
            // Ends up as the last row's first colour, before any shading, and is used for the tip.
            if (k == 0) rowColor = color;
            if (lobe > 0) {
                float bulge = 0.25f * (bulgeAt(i, k) + bulgeAt(i, k + 1) + bulgeAt(i + 1, k) + bulgeAt(i + 1, k + 1));
                color = shade(color, 1 - LOBE_SHADE + LOBE_SHADE * bulge);
            }
            // The reversed corner order makes these faces point inward.
            if (inside) {
                color = shade(color, INSIDE_SHADE);
                addTriangle(out, a, d, c, color);
                addTriangle(out, a, c, b, color);
            } else {
                addTriangle(out, a, b, c, color);
                addTriangle(out, a, c, d, color);
            }
        }
    if (capRoot) {
        Color color = quadColor(paintTube, paintLine, 0, ring.centre[0], fallback);
        // Corners are taken backwards so that the cap faces away from the tube.
        for (size_t k = 0; k < n; ++k) addTriangle(out, ring.centre[0], corner(0, k + 1), corner(0, k), color);
    }
    if (pointTip) {
        const size_t last = rings - 1;
        // With a last radius of 2 the point lies 3 beyond the last ring.
        Vector3 apex = ring.centre[last] + ring.tangent[last] * (ring.radius[last] * TIP_POINT);
        for (size_t k = 0; k < n; ++k) addTriangle(out, corner(last, k), corner(last, k + 1), apex, rowColor);
    }
}

Color TubeBuilder::quadColor(const WorldTube& tube, const Line& line, size_t ring, Vector3 middle,
                             Color fallback) const {
    // Searched from the back, so where spots overlap the later one wins.
    for (auto s = tube.spots.rbegin(); s != tube.spots.rend(); ++s)
        if ((middle - s->position).sqrLength() <= s->radius * s->radius) return s->color;
    const int rows = tube.paintRows, cols = tube.paintColumns;
    // Paint whose size does not match its rows and columns is not read at all.
    if (rows <= 0 || cols <= 0 || tube.paint.size() != static_cast<size_t>(rows) * static_cast<size_t>(cols))
        return fallback;
    const size_t next = std::min(ring + 1, line.centre.size() - 1);
    // Halfway between the two rings as a share of the length: rings at 4 and 5 on a length of 10
    // give 0.45, which with 8 rows is row 3.
    float share = 0.5f * (line.along[ring] + line.along[next]) / line.length;
    int row = std::clamp(static_cast<int>(share * static_cast<float>(rows)), 0, rows - 1);
    // Measured from the unbent line, so a curl's sideways shift can also change the column.
    Vector3 off = middle - (line.centre[ring] + line.centre[next]) * 0.5f;
    float angle = fullAngle(Vector3::dot(off, line.paintV[ring]), Vector3::dot(off, line.paintU[ring]));
    // The angle may come out as a full circle, which would be one column too many without the
    // clamp. With 8 columns, half a circle is column 4.
    int col = std::clamp(static_cast<int>(angle / (2 * PI) * static_cast<float>(cols)), 0, cols - 1);
    return tube.paint[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
}

}  // namespace velmora::app
