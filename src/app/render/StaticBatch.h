#pragma once
// Opaque primitives that never move (the scenery beside a track), merged once into one vertex
// buffer at two detail levels, so that a frame draws them in a few runs instead of as placements.
//
// The primitives keep their given order in the buffers. Each frame decides for every one of them,
// as for a single placement, whether it can be seen and at which detail, and draws neighbours that
// agree as one run. Given sorted so that neighbours tend to be seen together (by side, then along
// the track), a frame needs a handful of draws; the run that comes nearest the eye draws first.
//
//   StaticBatch batch;
//   batch.build(world, primitives);
//   batch.draw(world, projector, fromZ, toZ, FOG_START, FOG_END);

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "app/render/FrameScene.h"
#include "app/render/WorldPass.h"

namespace velmora::app {

// How a primitive is drawn this frame: not at all (out of the camera's sight, or outside the frame's
// stretch of the track), at full or at reduced detail, or either (a box is the same at both).
enum class StaticDetail { Hidden, Outside, Full, Reduced, Either };

// Consecutive primitives drawn in one call.
struct StaticRun {
    size_t first = 0, count = 0;
    StaticDetail detail = StaticDetail::Full;   // Full or Reduced
};

// Hidden primitives this many or fewer between two of the same detail are drawn with them,
// rather than splitting the run: out of sight, they show nothing.
inline constexpr size_t STATIC_RUN_GAP = 2;

// Groups the primitives' details into runs: a run holds one detail (Either joins any), never
// starts or ends on a hidden primitive and never holds one outside the stretch, which must not show.
void planRuns(std::span<const StaticDetail> details, std::vector<StaticRun>& runs);

class StaticBatch {
public:
    // Replaces what the batch holds with `primitives` (opaque ones; any others are left out).
    void build(WorldPass& world, std::span<const WorldPrimitive> primitives);
    void clear();
    // Draws the primitives the camera can see whose position lies in [fromZ, toZ), through fog
    // from `fogStart` to `fogEnd`.
    void draw(WorldPass& world, const Projector& view, float fromZ, float toZ, float fogStart, float fogEnd);
    size_t size() const { return _pieces.size(); }
    // Of the last draw.
    int triangles() const { return _triangles; }
    int drawCalls() const { return _drawCalls; }

private:
    static constexpr size_t LEVELS = 2;   // Full, Reduced
    struct Piece {
        Vector3 center;
        float radius = 0, outline = 0;
        bool round = false;
    };
    std::vector<Piece> _pieces;
    // Where each piece's indices start in the mesh, per detail level, with the level's end as one more entry.
    std::array<std::vector<uint32_t>, LEVELS> _starts;
    StaticMesh _mesh;
    std::vector<StaticDetail> _details;
    std::vector<float> _nearest;   // how far ahead of the eye each piece begins, this frame
    std::vector<StaticRun> _runs;
    int _triangles = 0, _drawCalls = 0;
};

}  // namespace velmora::app
