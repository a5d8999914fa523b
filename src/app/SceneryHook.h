#pragma once
// Draws the scenery (render/Scenery.h) beside the loaded level's track: after each scene load it
// finds the track's ground (the "Ground" under the "Runway") and the "Finish Area", builds the
// scenery once, and adds it to every frame while that ground is shown. It only reads the scene.
//
//   SceneryHook scenery(rt);
//   loop: rt.tick(dt); scenery.afterTick(); readFrame(rt, frame); scenery.addOverlay(frame); draw...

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
    std::vector<WorldPrimitive> _scenery;
};

}  // namespace velmora::app
