#include "app/SceneryHook.h"

#include <algorithm>

#include "platform/render/Mesh.h"

namespace velmora::app {
namespace {

// Things wider than this (land, water, hills) are drawn whatever the camera's place.
constexpr float WIDE_SIZE = 12;

}  // namespace

SceneryHook::SceneryHook(Runtime& rt) : _rt(rt) {
    _token = _rt.sceneLoaded.add([this](Scene&) { _loaded = true; });
}

SceneryHook::~SceneryHook() { _rt.sceneLoaded.remove(_token); }

void SceneryHook::afterTick() {
    if (!_loaded) return;
    _loaded = false;
    _ground = {};
    _track.reset();
    _wide.clear();
    _along.clear();
    _rt.forEachObjectOfType<MeshRenderer>([this](MeshRenderer& r) {
        const Transform* parent = r.transform().parent();
        if (r.gameObject().name() != "Ground" || !parent || parent->gameObject().name() != "Runway") return true;
        _ground = Ref<MeshRenderer>(&r);
        return false;
    });
    if (!_ground) return;
    auto filter = _ground->getComponent<MeshFilter>();
    if (!filter) return;
    const Transform& t = _ground->transform();
    const Vector3 size = Vector3::scale(filter->size, t.lossyScale()), at = t.position();
    TrackLayout track{size.x / 2, at.z - size.z / 2, at.z + size.z / 2, at.y + size.y / 2, _ground->color, {}};
    if (GameObject* finish = _rt.find("Finish Area")) track.finishZ = finish->transform().position().z;
    _track = track;
    std::vector<WorldPrimitive> scenery;
    buildScenery(track, scenery);
    for (const WorldPrimitive& p : scenery) (std::max(p.size.x, p.size.z) > WIDE_SIZE ? _wide : _along).push_back(p);
    std::stable_sort(_along.begin(), _along.end(), [](const WorldPrimitive& a, const WorldPrimitive& b) {
        return a.pose.position.z < b.pose.position.z;
    });
}

void SceneryHook::addOverlay(FrameScene& frame) const {
    if (!frame.hasCamera || !_ground || !_ground->enabled() || !_ground->gameObject().activeInHierarchy()) return;
    frame.scenery.insert(frame.scenery.end(), _wide.begin(), _wide.end());
    // Along the track from a little behind the camera to the fog's end, the way it looks (the
    // shop's views look back along the track).
    const float z = frame.camera.position.z;
    const bool ahead = (frame.camera.rotation * Vector3::forward()).z >= 0;
    const float low = ahead ? z - DRAWN_BEHIND : z - DRAWN_AHEAD, high = ahead ? z + DRAWN_AHEAD : z + DRAWN_BEHIND;
    auto byZ = [](const WorldPrimitive& p, float at) { return p.pose.position.z < at; };
    auto from = std::lower_bound(_along.begin(), _along.end(), low, byZ);
    auto to = std::lower_bound(from, _along.end(), high, byZ);
    const size_t first = frame.scenery.size();
    frame.scenery.insert(frame.scenery.end(), from, to);
    if (_track) fadeStartBeam(*_track, z, std::span(frame.scenery).subspan(first));
}

}  // namespace velmora::app
