#include "app/SceneryHook.h"

#include "platform/render/Mesh.h"

namespace velmora::app {

SceneryHook::SceneryHook(Runtime& rt) : _rt(rt) {
    _token = _rt.sceneLoaded.add([this](Scene&) { _loaded = true; });
}

SceneryHook::~SceneryHook() { _rt.sceneLoaded.remove(_token); }

void SceneryHook::afterTick() {
    if (!_loaded) return;
    _loaded = false;
    _ground = {};
    _track.reset();
    _scenery.clear();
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
    buildScenery(track, _scenery);
}

void SceneryHook::addOverlay(FrameScene& frame) const {
    if (!frame.hasCamera || !_ground || !_ground->enabled() || !_ground->gameObject().activeInHierarchy()) return;
    frame.primitives.insert(frame.primitives.end(), _scenery.begin(), _scenery.end());
}

}  // namespace velmora::app
