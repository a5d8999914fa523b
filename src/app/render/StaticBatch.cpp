/*
 * Bakes a fixed list of opaque primitives into one vertex and index buffer, then draws the visible
 * stretches of it each frame. build writes each opaque primitive twice, once per detail level, in
 * list order, and notes where its indices begin. draw sorts the pieces into details, lets planRuns
 * join neighbours, and turns each run into one index range through those starts. A piece's number
 * is the key that the pieces, details, depths, starts and runs share, so these must keep the same
 * order.
 */
#include "app/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace velmora::app {

// For Full, Hidden, Either, Reduced this gives two runs: pieces 0 to 2 at Full, the hidden one
// drawn along as a gap, then piece 3 at Reduced.
void planRuns(std::span<const StaticDetail> details, std::vector<StaticRun>& runs) {
    runs.clear();
    bool open = false;
    size_t first = 0, last = 0;
    StaticDetail detail = StaticDetail::Either;
    auto close = [&] {
        if (!open) return;
        // Counting to `last`, the latest drawable piece, drops hidden ones at the end. A run made
        // of Either alone goes out as Full.
        runs.push_back({first, last + 1 - first, detail == StaticDetail::Reduced ? detail : StaticDetail::Full});
        open = false;
    };
    for (size_t i = 0; i < details.size(); ++i) {
        const StaticDetail d = details[i];
        // Skipping an Outside piece the way a Hidden one is skipped would let a later piece bridge
        // the gap and draw it.
        if (d == StaticDetail::Outside) close();
        if (d == StaticDetail::Hidden || d == StaticDetail::Outside) continue;
        const bool agrees = d == StaticDetail::Either || detail == StaticDetail::Either || d == detail;
        // `open` is tested first: at i = 0 the unsigned gap i - last - 1 would wrap round.
        if (open && agrees && i - last - 1 <= STATIC_RUN_GAP) {
            // The first definite detail settles an undecided run; from then on a piece of the
            // other detail starts a new one.
            if (detail == StaticDetail::Either) detail = d;
        } else {
            close();
            open = true;
            first = i;
            detail = d;
        }
        last = i;
    }
    close();
}

// The per-frame lists stay as they are, since the next draw resizes or refills them.
void StaticBatch::clear() {
    _pieces.clear();
    for (auto& starts : _starts) starts.clear();
    _mesh = {};
}

void StaticBatch::build(WorldPass& world, std::span<const WorldPrimitive> primitives) {
    clear();
    // Each shape is indexed once per detail (capsules per size, as their caps keep their shape),
    // then placed by the primitive's transform.
    std::map<std::tuple<int, int, float, float, float>, IndexedMesh> shapes;
    std::array<std::vector<WorldVertex>, LEVELS> vertices;
    std::array<std::vector<uint32_t>, LEVELS> indices;
    for (const WorldPrimitive& p : primitives) {
        // Skipped primitives get no piece, so piece numbers can differ from positions in
        // `primitives`.
        if (p.color.a < 1) continue;
        const Vector3 extent = Vector3::scale(p.pose.scale, p.size);
        const bool round = p.shape != PrimitiveShape::Box && p.shape != PrimitiveShape::Quad;
        const bool capsule = p.shape == PrimitiveShape::Capsule;
        // The radius is half the box's diagonal and the outline half its longest side: an extent
        // of 3, 4, 12 gives 6.5 and 6.
        _pieces.push_back({p.pose.position, 0.5f * extent.length(),
                           0.5f * std::max({std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)}), round});
        // Other shapes are built at unit size and stretched to their extent, so all sizes of a
        // shape share one mesh. A capsule is built at its own size and stretched by the pose's
        // scale alone.
        const Vector3 stretch = capsule ? p.pose.scale : extent, size = capsule ? p.size : Vector3::one();
        const Quaternion r = p.pose.rotation;
        const Vector3 ax = r * Vector3{stretch.x, 0, 0}, ay = r * Vector3{0, stretch.y, 0};
        const Vector3 az = r * Vector3{0, 0, stretch.z};
        // Normals go through the cofactors, which keep them square to stretched faces.
        const Vector3 nx = Vector3::cross(ay, az), ny = Vector3::cross(az, ax), nz = Vector3::cross(ax, ay);
        const bool mirrored = stretch.x * stretch.y * stretch.z < 0;
        for (size_t level = 0; level < LEVELS; ++level) {
            // A shape that is not round gets the same segments at both levels, which is why draw
            // may take either range for it.
            const int segments = round && level == 1 ? MIN_ROUND_SEGMENTS : ROUND_SEGMENTS;
            auto it = shapes.find({static_cast<int>(p.shape), segments, size.x, size.y, size.z});
            if (it == shapes.end())
                it = shapes
                         .emplace(std::tuple{static_cast<int>(p.shape), segments, size.x, size.y, size.z},
                                  indexMesh(buildPrimitive(p.shape, size, segments)))
                         .first;
            const IndexedMesh& mesh = it->second;
            const auto base = static_cast<uint32_t>(vertices[level].size());
            _starts[level].push_back(static_cast<uint32_t>(indices[level].size()));
            // The mesh's vertices come in pairs, a position and then its normal; each pair makes
            // one WorldVertex.
            for (size_t v = 0; v + 1 < mesh.vertices.size(); v += 2) {
                const Vector3 at = mesh.vertices[v], n = mesh.vertices[v + 1];
                vertices[level].push_back(
                    {p.pose.position + ax * at.x + ay * at.y + az * at.z, nx * n.x + ny * n.y + nz * n.z, p.color});
            }
            // A mirrored placement turns its faces the other way; the last corner stays last, as
            // it carries the face's light.
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const uint32_t a = mesh.indices[i] + base, b = mesh.indices[i + 1] + base;
                indices[level].insert(indices[level].end(),
                                      {mirrored ? b : a, mirrored ? a : b, mesh.indices[i + 2] + base});
            }
        }
    }
    // Both levels in one buffer, the reduced one after the full one: every run draws from one vertex array.
    for (size_t level = 0; level < LEVELS; ++level)
        _starts[level].push_back(static_cast<uint32_t>(indices[level].size()));
    // Both offsets must be read before level 0 grows. With 100 full vertices and 300 full indices,
    // a reduced index 5 becomes 105 and a reduced start 12 becomes 312.
    const auto vertexBase = static_cast<uint32_t>(vertices[0].size());
    const auto indexBase = static_cast<uint32_t>(indices[0].size());
    vertices[0].insert(vertices[0].end(), vertices[1].begin(), vertices[1].end());
    for (uint32_t i : indices[1]) indices[0].push_back(i + vertexBase);
    for (uint32_t& start : _starts[1]) start += indexBase;
    _mesh = world.uploadStatic(vertices[0], indices[0]);
}

void StaticBatch::draw(WorldPass& world, const Projector& view, float fromZ, float toZ, float fogStart, float fogEnd) {
    _triangles = 0;
    _drawCalls = 0;
    _details.resize(_pieces.size());
    _nearest.resize(_pieces.size());
    for (size_t i = 0; i < _pieces.size(); ++i) {
        const Piece& p = _pieces[i];
        StaticDetail& detail = _details[i];
        // Runs hold none of these: how far they lie is never asked.
        if (p.center.z < fromZ || p.center.z >= toZ) {
            detail = StaticDetail::Outside;
            continue;
        }
        const Vector3 center = view.toView(p.center);
        // Set for hidden pieces too, because a run may hold them in its gaps and the sort below
        // reads its whole range.
        _nearest[i] = center.z - p.radius;
        if (!view.sphereVisible(center, p.radius)) detail = StaticDetail::Hidden;
        else if (!p.round) detail = StaticDetail::Either;
        else {
            const float contrast = fogContrast(center.length() - p.radius, fogStart, fogEnd);
            // Whatever smaller segment count is asked for, the piece uses the one reduced level
            // that was built.
            detail = roundSegmentsFor(view.detailRadius(center, p.outline), contrast) == ROUND_SEGMENTS
                         ? StaticDetail::Full
                         : StaticDetail::Reduced;
        }
    }
    planRuns(_details, _runs);
    // Near runs first: the depth test then spares the far ones the shading of what the near ones hide.
    auto nearest = [&](const StaticRun& run) {
        // A run holds at least one piece, so there is a minimum to read.
        return *std::min_element(_nearest.begin() + static_cast<std::ptrdiff_t>(run.first),
                                 _nearest.begin() + static_cast<std::ptrdiff_t>(run.first + run.count));
    };
    std::stable_sort(_runs.begin(), _runs.end(),
                     [&](const StaticRun& a, const StaticRun& b) { return nearest(a) < nearest(b); });
    for (const StaticRun& run : _runs) {
        const size_t level = run.detail == StaticDetail::Reduced ? 1 : 0;
        // The start of the piece after the run is the run's end; the extra entry from build serves
        // a run that reaches the last piece.
        const uint32_t from = _starts[level][run.first], to = _starts[level][run.first + run.count];
        world.drawStatic(_mesh, from, to - from);
        _triangles += static_cast<int>((to - from) / 3);
        ++_drawCalls;
    }
}

}  // namespace velmora::app
