#include "app/SceneryHook.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/Mesh.h"

namespace velmora::app {
namespace {

// Things wider than this (land, water, hills) are drawn whatever the camera's place.
constexpr float WIDE_SIZE = 12;
// The static scenery is grouped in bands this wide across the track.
constexpr float BAND_WIDTH = 10;

// Side, then band across the track.
std::pair<bool, int> groupOf(const WorldPrimitive& p) {
    return {p.pose.position.x < 0, static_cast<int>(std::abs(p.pose.position.x) / BAND_WIDTH)};
}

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
    _startBeam.clear();
    _along.reset();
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
    auto along = std::make_shared<std::vector<WorldPrimitive>>();
    for (const WorldPrimitive& p : scenery) {
        if (std::max(p.size.x, p.size.z) > WIDE_SIZE) _wide.push_back(p);
        else (isStartBeam(track, p) ? _startBeam : *along).push_back(p);
    }
    std::stable_sort(along->begin(), along->end(), [](const WorldPrimitive& a, const WorldPrimitive& b) {
        const auto ga = groupOf(a), gb = groupOf(b);
        return ga != gb ? ga < gb : a.pose.position.z < b.pose.position.z;
    });
    _along = std::move(along);
}

void SceneryHook::addOverlay(FrameScene& frame) const {
    if (!frame.hasCamera || !_ground || !_ground->enabled() || !_ground->gameObject().activeInHierarchy()) return;
    frame.scenery.insert(frame.scenery.end(), _wide.begin(), _wide.end());
    // Along the track from a little behind the camera to the fog's end, the way it looks (the
    // shop's views look back along the track).
    const float z = frame.camera.position.z;
    const bool ahead = (frame.camera.rotation * Vector3::forward()).z >= 0;
    const float low = ahead ? z - DRAWN_BEHIND : z - DRAWN_AHEAD, high = ahead ? z + DRAWN_AHEAD : z + DRAWN_BEHIND;
    frame.staticScenery = {_along, low, high};
    // A see-through ground would let the sky show through the land's cover.
    if (_track && _track->ground.a >= 1) frame.coveredBelow = landCover(*_track);
    const size_t first = frame.scenery.size();
    for (const WorldPrimitive& p : _startBeam)
        if (p.pose.position.z >= low && p.pose.position.z < high) frame.scenery.push_back(p);
    if (_track) fadeStartBeam(*_track, z, std::span(frame.scenery).subspan(first));
}

}  // namespace velmora::app
