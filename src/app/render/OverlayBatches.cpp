/*
 * Assigns each quad's box to a run, searching from the newest run back and stopping at the first
 * one that the quad must stay above.
 */
#include "app/render/OverlayBatches.h"

#include <algorithm>

namespace velmora::app {

void ScreenBox::grow(const ScreenBox& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

bool OverlayBatches::overlapsRun(const Run& run, const ScreenBox& box) const {
    // The union of the boxes rejects most misses cheaply; it can cover gaps, so a hit is checked
    // box by box.
    if (!run.bounds.overlaps(box)) return false;
    return std::any_of(run.boxes.begin(), run.boxes.end(), [&](const ScreenBox& b) { return b.overlaps(box); });
}

size_t OverlayBatches::place(const ScreenBox& box, OverlayKey key) {
    size_t target = _runs.size();
    // With a panel, its caption, then a second panel elsewhere, the second panel passes the
    // caption's run and joins run 0. The key is tested before overlap because joining a run
    // appends the quad after its contents.
    for (size_t i = _runs.size(); i-- > 0;) {
        if (_runs[i].key == key) {
            target = i;
            break;
        }
        if (overlapsRun(_runs[i], box)) break;
    }
    if (target == _runs.size()) _runs.push_back({key, box, {}});
    Run& run = _runs[target];
    run.bounds.grow(box);
    run.boxes.push_back(box);
    return target;
}

void OverlayBatches::clear() { _runs.clear(); }

}  // namespace velmora::app
