/*
 * Replays a frame's triangles on the CPU and sorts them by source into sent, in view, facing and
 * hidden. countTriangles feeds primitives, scenery, tubes and shadows to a Counter, whose add
 * applies the view and facing tests at once and keeps the survivors. Hiding can only be judged
 * when everything is in, so finish first fills a coarse depth grid from the opaque survivors and
 * then tests every survivor against it. The grid stores 1 / depth, so larger means nearer and 0
 * means empty.
 */
#include "app/render/TriangleCensus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/render/Renderer.h"
#include "app/render/Shadows.h"
#include "app/render/TubeBuilder.h"

namespace velmora::app {
namespace {

// How much nearer than the nearest opaque face at a sample a face may lie and still count as
// seen there: it keeps the faces that make up that depth, and shadows lying on the ground.
constexpr float DEPTH_SLACK = 1e-3f;
// Primitives at least this wide are the land, water and hills round the track.
constexpr float WIDE_SIZE = 12;

const char* shapeName(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return "boxes";
        case PrimitiveShape::Sphere: return "spheres";
        case PrimitiveShape::Cylinder: return "cylinders";
        case PrimitiveShape::Capsule: return "capsules";
        case PrimitiveShape::Quad: return "quads";
        case PrimitiveShape::Coin: return "coins";
        case PrimitiveShape::Dome: return "domes";
    }
    return "";
}

struct Seen {
    std::array<Vector3, 3> view;   // camera space
    // Points into the census's map, whose entries stay put as further sources are added.
    SourceCount* count;
    bool opaque;
};

class Counter {
public:
    // Multiplying by PI / 360 halves the angle and turns it to radians: a 90 degree view has a
    // slope of 1. Grid sizes round up, so with a step of 4 a width of 1082 has 271 columns. The
    // slopes and the grid are computed from members set before them, so the order of declaration
    // matters.
    Counter(const FrameScene& frame, int width, int height)
        : _projector(frame.camera, width, height),
          _eye(frame.camera.position),
          _slopeY(std::tan(frame.camera.fieldOfView * PI / 360)),
          _slopeX(_slopeY * static_cast<float>(width) / static_cast<float>(height)),
          _near(frame.camera.nearClip),
          _far(frame.camera.farClip),
          _columns((width + CENSUS_SAMPLE_STEP - 1) / CENSUS_SAMPLE_STEP),
          _rows((height + CENSUS_SAMPLE_STEP - 1) / CENSUS_SAMPLE_STEP),
          _depth(static_cast<size_t>(_columns * _rows), 0) {}

    // One triangle the renderer sends, in world space, wound outward.
    void add(const std::string& source, Vector3 a, Vector3 b, Vector3 c, bool opaque, bool mirrored = false) {
        SourceCount& count = _census.sources[source];
        ++count.sent;
        const std::array<Vector3, 3> v{_projector.toView(a), _projector.toView(b), _projector.toView(c)};
        if (outside(v)) return;
        ++count.inView;
        // The cross product points out of the face, so a positive dot means the eye is on its
        // outer side.
        const bool front = Vector3::dot(Vector3::cross(b - a, c - a), _eye - a) > 0;
        // A mirrored placement reverses the winding, so there the test's answer is taken the other
        // way round.
        if (front == mirrored) return;
        ++count.facing;
        _seen.push_back({v, &count, opaque});
    }

    void addPrimitive(const std::string& source, const WorldPrimitive& p) {
        // The same choices as the renderer's: its bounding sphere, detail and stretch.
        const std::optional<PrimitivePlacement> at = placementOf(_projector, p);
        // Without a placement the primitive adds nothing, not even to the sent count.
        if (!at) return;
        const PrimitiveMesh mesh = buildPrimitive(p.shape, at->meshSize, at->segments);
        const Vector3 stretch = at->stretch;
        const Quaternion r = p.pose.rotation;
        const Vector3 ax = r * Vector3{stretch.x, 0, 0}, ay = r * Vector3{0, stretch.y, 0};
        const Vector3 az = r * Vector3{0, 0, stretch.z};
        auto place = [&](Vector3 v) { return p.pose.position + ax * v.x + ay * v.y + az * v.z; };
        const bool mirrored = stretch.x * stretch.y * stretch.z < 0;
        for (const MeshTriangle& t : mesh.triangles)
            add(source, place(t.a), place(t.b), place(t.c), p.color.a >= 1, mirrored);
    }

    // Two passes are needed because a triangle may be hidden by one added after it. Those that are
    // not opaque are tested but never written. The census is moved out, so a counter can finish
    // only once.
    TriangleCensus finish() {
        for (const Seen& s : _seen)
            if (s.opaque) raster(s, true);
        for (const Seen& s : _seen)
            if (!raster(s, false)) ++s.count->hidden;
        return std::move(_census);
    }

private:
    // A triangle is out only if all three corners lie beyond the same plane, so one that passes a
    // corner of the view may still count as in view. With a slope of 0.5, a corner 10 ahead is
    // past the right plane when x exceeds 5.
    bool outside(const std::array<Vector3, 3>& v) const {
        auto all = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]); };
        return all([&](Vector3 p) { return p.z < _near; }) || all([&](Vector3 p) { return p.z > _far; }) ||
               all([&](Vector3 p) { return p.x > p.z * _slopeX; }) ||
               all([&](Vector3 p) { return p.x < -p.z * _slopeX; }) ||
               all([&](Vector3 p) { return p.y > p.z * _slopeY; }) ||
               all([&](Vector3 p) { return p.y < -p.z * _slopeY; });
    }

    // Writes the triangle's nearness (1 / distance ahead, which runs linearly across the screen)
    // into the samples it covers, or tells whether it is as near as the nearest at one of them.
    // A triangle reaching the near plane is taken as seen.
    bool raster(const Seen& s, bool write) {
        // The division by depth below needs corners ahead of the eye. Returning !write gives true,
        // meaning seen, in the test pass; the writing pass ignores the result.
        if (std::min({s.view[0].z, s.view[1].z, s.view[2].z}) < _near) return !write;
        std::array<Vector2, 3> p;
        std::array<float, 3> inv;
        for (size_t i = 0; i < 3; ++i) {
            // Moves to grid units with samples at whole numbers in the middle of their cells: with
            // a step of 4, pixel 2 maps to 0 and pixel 6 to 1.
            p[i] = _projector.viewToScreen(s.view[i]) * (1.0f / CENSUS_SAMPLE_STEP) - Vector2{0.5f, 0.5f};
            inv[i] = 1 / s.view[i].z;
        }
        const float area = edge(p[0], p[1], p[2]);
        // An edge-on triangle would divide by almost zero below, so it too counts as seen and
        // writes nothing.
        if (std::abs(area) < 1e-12f) return !write;
        // Only samples inside the bounding box are visited: a span from 1.2 to 3.7 covers 2 and 3.
        // A box off the grid leaves the loops empty.
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({p[0].x, p[1].x, p[2].x}))));
        const int x1 = std::min(_columns - 1, static_cast<int>(std::floor(std::max({p[0].x, p[1].x, p[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({p[0].y, p[1].y, p[2].y}))));
        const int y1 = std::min(_rows - 1, static_cast<int>(std::floor(std::max({p[0].y, p[1].y, p[2].y}))));
        bool covers = false;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 at{static_cast<float>(x), static_cast<float>(y)};
                // Dividing by the signed area makes the weights positive inside the triangle for
                // either winding.
                const float w0 = edge(p[1], p[2], at) / area, w1 = edge(p[2], p[0], at) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                covers = true;
                const float near = w0 * inv[0] + w1 * inv[1] + w2 * inv[2];
                float& stored = _depth[static_cast<size_t>(y * _columns + x)];
                if (write) stored = std::max(stored, near);
                else if (near * (1 + DEPTH_SLACK) >= stored) return true;
            }
        // In the test pass, reaching this with a covered sample means that all of them were nearer
        // to something else.
        if (write || covers) return false;
        // Smaller than the sample grid: judged at the sample nearest its middle.
        const Vector2 mid = (p[0] + p[1] + p[2]) * (1.0f / 3);
        // The clamp also gives a middle that lies off the screen a sample on the border.
        const int x = std::clamp(static_cast<int>(std::lround(mid.x)), 0, _columns - 1);
        const int y = std::clamp(static_cast<int>(std::lround(mid.y)), 0, _rows - 1);
        return (inv[0] + inv[1] + inv[2]) / 3 * (1 + DEPTH_SLACK) >= _depth[static_cast<size_t>(y * _columns + x)];
    }

    // Twice the signed area of a, b, c; its sign tells on which side of the line from a to b the
    // point c lies.
    static float edge(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

    Projector _projector;
    Vector3 _eye;
    float _slopeY, _slopeX, _near, _far;
    int _columns, _rows;
    std::vector<float> _depth;
    std::vector<Seen> _seen;
    TriangleCensus _census;
};

}  // namespace

void TriangleCensus::add(const TriangleCensus& other) {
    for (const auto& entry : other.sources) {
        // A source not yet present starts from zero counts.
        SourceCount& sum = sources[entry.first];
        sum.sent += entry.second.sent;
        sum.inView += entry.second.inView;
        sum.facing += entry.second.facing;
        sum.hidden += entry.second.hidden;
    }
}

std::string TriangleCensus::summary(int frames) const {
    // Zero frames would divide by zero. Each average is cut to a whole number by itself, so the
    // parts need not add up to the total: two sources with 3 sent over 2 frames show 1 each, but 3
    // in all.
    const int n = std::max(frames, 1);
    auto counts = [n](const SourceCount& c) {
        return std::to_string(c.sent / n) + " sent, " + std::to_string(c.inView / n) + " in view, " +
               std::to_string(c.facing / n) + " facing, " + std::to_string(c.hidden / n) + " hidden";
    };
    std::string line = "velmora: triangle census over " + std::to_string(frames) + " frames, a frame: ";
    for (const auto& entry : sources) line += entry.first + " " + counts(entry.second) + "; ";
    return line + "in all " + counts(total()) + "\n";
}

SourceCount TriangleCensus::total() const {
    SourceCount sum;
    for (const auto& entry : sources) {
        sum.sent += entry.second.sent;
        sum.inView += entry.second.inView;
        sum.facing += entry.second.facing;
        sum.hidden += entry.second.hidden;
    }
    return sum;
}

TriangleCensus countTriangles(const FrameScene& frame, int width, int height) {
    Counter counter(frame, width, height);
    // Without a camera the census comes back empty.
    if (!frame.hasCamera) return counter.finish();
    for (const WorldPrimitive& p : frame.primitives) counter.addPrimitive(shapeName(p.shape), p);
    for (const WorldPrimitive& p : frame.scenery)
        counter.addPrimitive(std::max(p.size.x, p.size.z) > WIDE_SIZE ? "land" : "start beam", p);
    // The stretch is half-open, as in StaticBatch::draw: a primitive at fromZ counts and one at
    // toZ does not.
    if (frame.staticScenery.primitives)
        for (const WorldPrimitive& p : *frame.staticScenery.primitives)
            if (p.pose.position.z >= frame.staticScenery.fromZ && p.pose.position.z < frame.staticScenery.toZ)
                counter.addPrimitive(std::string("scenery ") + shapeName(p.shape), p);
    // Hosts come before their strands, so the hosts' triangles come first.
    std::vector<WorldTube> hosts;
    for (const WorldTube& t : frame.tubes)
        if (t.host < 0) hosts.push_back(t);
    TubeBuilder builder;
    TubeMesh hostMesh, mesh;
    // Built only to learn how many triangles the hosts make. TubeBuilder puts them first, so if
    // they make 500, triangles 0 to 499 of the full mesh are tubes and the rest strands.
    builder.build(hosts, hostMesh);
    builder.build(frame.tubes, mesh);
    for (size_t i = 0; i < mesh.triangles.size() && i < mesh.colors.size(); ++i) {
        // Fully transparent triangles are left out even of the sent count.
        if (mesh.colors[i].a <= 0) continue;
        const MeshTriangle& t = mesh.triangles[i];
        counter.add(i < hostMesh.triangles.size() ? "tubes" : "strands", t.a, t.b, t.c, mesh.colors[i].a >= 1);
    }
    std::vector<BlobShadow> shadows;
    findShadows(frame.primitives, shadows);
    for (const BlobShadow& s : shadows) {
        const Vector3 c = s.centre;
        const float r = s.radius;
        // The corners run so that both halves of the square face up, toward +y; the other way
        // round they would count as facing only from below.
        const Vector3 a{c.x - r, c.y, c.z - r}, b{c.x - r, c.y, c.z + r}, d{c.x + r, c.y, c.z + r},
            e{c.x + r, c.y, c.z - r};
        counter.add("shadows", a, b, d, false);
        counter.add("shadows", a, d, e, false);
    }
    return counter.finish();
}

}  // namespace velmora::app
