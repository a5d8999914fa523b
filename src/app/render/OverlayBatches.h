#pragma once
// Which draw a screen quad joins. Quads are drawn in the order given, but a quad that overlaps
// nothing queued since the last run of its own program and texture may join that run: blending
// is then unchanged for every pixel, and a screen of panels with captions takes one draw for the
// panels and one for the captions instead of one each. A software rasteriser pays for every draw
// on all its threads.
//
//   OverlayBatches batches;
//   size_t run = batches.place(box, key);   // the run to append the quad to
//   batches.clear();                        // when the runs are drawn

#include <cstddef>
#include <vector>

namespace velmora::app {

struct ScreenBox {
    float x0, y0, x1, y1;
    // Sharing pixels: boxes that only touch share no pixel centre.
    bool overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void grow(const ScreenBox& o);
};

// What a run is drawn with: its program and its texture.
struct OverlayKey {
    int mode = 0;
    unsigned texture = 0;
    bool operator==(const OverlayKey&) const = default;
};

class OverlayBatches {
public:
    // The run, in drawing order, a quad covering `box` drawn with `key` goes into; a new one at the
    // end when it may not pass a later run's quads.
    size_t place(const ScreenBox& box, OverlayKey key);
    size_t runs() const { return _runs.size(); }
    OverlayKey key(size_t run) const { return _runs[run].key; }
    void clear();

private:
    struct Run {
        OverlayKey key;
        ScreenBox bounds;
        std::vector<ScreenBox> boxes;
    };
    bool overlapsRun(const Run& run, const ScreenBox& box) const;

    std::vector<Run> _runs;
};

}  // namespace velmora::app
