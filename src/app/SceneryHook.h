#pragma once
// Draws the scenery (render/Scenery.h) beside the loaded level's track: after each scene load it
// finds the track's ground (the "Ground" under the "Runway") and the "Finish Area", builds the
// scenery once, and adds it to every frame while that ground is shown: what never changes as the
// frame's static scenery, drawn along the track near the camera, and the land, the hills and the
// start arch's fading beam as its scenery. It only reads the scene.
//
//   SceneryHook scenery(rt);
//   loop: rt.tick(dt); scenery.afterTick(); readFrame(rt, frame); scenery.addOverlay(frame); draw...

#include <memory>
#include <optional>
#include <vector>

#include "app/FrameHook.h"
#include "app/render/Scenery.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderers.h"

namespace velmora::app {

class SceneryHook final : public FrameHook {
public:
    explicit SceneryHook(Runtime& rt);
    ~SceneryHook() override;
    SceneryHook(const SceneryHook&) = delete;
    SceneryHook& operator=(const SceneryHook&) = delete;

    // Scenery more than this far behind the camera, or ahead beyond the fog, is not drawn (along
    // the track, the way the camera looks).
    static constexpr float DRAWN_BEHIND = 15;
    static constexpr float DRAWN_AHEAD = 190;

    void afterTick() override;
    void addOverlay(FrameScene& frame) const override;

    // The layout of the loaded level's track, if it has one.
    const std::optional<TrackLayout>& track() const { return _track; }

private:
    Runtime& _rt;
    EventToken _token = 0;
    bool _loaded = true;   // a scene was loaded since the last afterTick (or before the hook was made)
    Ref<MeshRenderer> _ground;
    std::optional<TrackLayout> _track;
    // Land, water and hills, always drawn; the start arch's beam, which fades, when near; the rest
    // by its place along the track, sorted by side and distance from the track, then along it, so
    // that what a frame shows of it lies in few runs.
    std::vector<WorldPrimitive> _wide;
    std::vector<WorldPrimitive> _startBeam;
    std::shared_ptr<const std::vector<WorldPrimitive>> _along;
};

}  // namespace velmora::app
