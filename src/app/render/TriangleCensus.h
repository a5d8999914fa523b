#pragma once
// Where a frame's triangles come from: for each source (the coins, the braid, its strands, each
// shape of the primitives, the land, the scenery along the track, the shadows), how many the
// renderer sends, how many of those lie in view, how many of those face the eye, and how many of
// those are hidden behind opaque faces nearer the eye. A measuring tool (`--triangle-census`):
// the software rasteriser in the browser pays for every triangle in view and facing the eye,
// hidden or not, so this shows which sources are worth making lighter.
//
//   TriangleCensus census = countTriangles(frame, 1080, 1920);
//   for (const auto& [source, count] : census.sources) print(source, count.facing);

#include <map>
#include <string>

#include "app/render/FrameScene.h"

namespace velmora::app {

struct SourceCount {
    int sent = 0;     // passed the renderer's bounding-sphere test
    int inView = 0;   // of those, not wholly outside one of the view's planes
    int facing = 0;   // of those, turned toward the eye (what back-face culling keeps)
    int hidden = 0;   // of those, behind opaque faces at every pixel sample they cover
};

struct TriangleCensus {
    std::map<std::string, SourceCount> sources;
    SourceCount total() const;
    // Sums another frame's counts into these.
    void add(const TriangleCensus& other);
    // One line: each source's counts (and the total) as averages over `frames` frames.
    std::string summary(int frames) const;
};

// Depth samples of the occlusion test: one per this many pixels across and down.
inline constexpr int CENSUS_SAMPLE_STEP = 4;

TriangleCensus countTriangles(const FrameScene& frame, int width, int height);

}  // namespace velmora::app
