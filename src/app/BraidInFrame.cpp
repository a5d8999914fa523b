/*
 * Picks the braid out of the drawn tubes by comparing start points, and blends tube colours for
 * effects.
 */
#include "app/BraidInFrame.h"

#include <vector>

#include "app/TubeReader.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderers.h"
#include "player/PlayerController.h"

namespace velmora::app {

// The result points into frame.tubes, so adding or removing tubes can invalidate it.
WorldTube* braidTube(Runtime& rt, FrameScene& frame) {
    auto player = rt.findObjectOfType<PlayerController>();
    if (!player) return nullptr;
    auto mesh = player->hairMesh();
    std::vector<Vector3> chain;
    if (!mesh || !mesh->enabled() || !chainPoints(*mesh, chain)) return nullptr;
    // The reader copies the chain's positions, so the braid's tube starts exactly at its root.
    for (WorldTube& t : frame.tubes)
        if (t.host < 0 && !t.hollow && !t.points.empty() && t.points.front() == chain.front()) return &t;
    return nullptr;
}

// Alpha stays the tube's own. A red of 0.2 mixed toward 1.0 by 0.25 becomes 0.4; amounts outside 0
// to 1 are clamped.
void tintTube(WorldTube& tube, Color glow, float amount) {
    const float k = clamp01(amount);
    auto mix = [&](Color c) {
        return Color{lerpUnclamped(c.r, glow.r, k), lerpUnclamped(c.g, glow.g, k), lerpUnclamped(c.b, glow.b, k), c.a};
    };
    tube.color = mix(tube.color);
    for (Color& c : tube.paint) c = mix(c);
}

}  // namespace velmora::app
