/*
 * Holds the registered virtual cameras and brains and drives both in the late step. Cameras are
 * placed first, so that a brain, which asks highestPriority for its camera, copies a position from
 * the same frame. The lists hold Refs that can go empty, so entries are tested before use.
 */
#include "platform/camera/CameraSystem.h"

#include <algorithm>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace velmora {

void CameraSystem::add(VirtualCamera& camera) {
    // Removing first keeps one entry per camera and moves a camera added again to the end.
    remove(camera);
    _cameras.emplace_back(&camera);
}

void CameraSystem::remove(VirtualCamera& camera) {
    // Also sweeps out entries whose camera is gone.
    std::erase_if(_cameras, [&](const Ref<VirtualCamera>& r) { return !r || r.get() == &camera; });
}

void CameraSystem::add(CameraBrain& brain) {
    remove(brain);
    _brains.emplace_back(&brain);
}

void CameraSystem::remove(CameraBrain& brain) {
    std::erase_if(_brains, [&](const Ref<CameraBrain>& r) { return !r || r.get() == &brain; });
}

void CameraSystem::clear() {
    _cameras.clear();
    _brains.clear();
}

std::vector<Ref<VirtualCamera>> CameraSystem::cameras() const {
    std::vector<Ref<VirtualCamera>> out;
    for (auto& c : _cameras)
        if (c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Ref<VirtualCamera> CameraSystem::highestPriority() const {
    VirtualCamera* best = nullptr;
    for (auto& r : _cameras) {
        VirtualCamera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // For priority and serial pairs (10, 4), (12, 1), (12, 3) the last wins: 12 beats 10, then
        // 3 beats 1.
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->activationSerial() > best->activationSerial()))
            best = c;
    }
    return Ref<VirtualCamera>(best);
}

void CameraSystem::lateStep() {
    // Copies: placing a camera or a brain's event may enable or disable others.
    _placing.assign(_cameras.begin(), _cameras.end());
    for (auto& r : _placing)
        if (r && r->isActiveAndEnabled()) runtime().guarded(*r, "camera placement", [&] { r->updatePlacement(); });
    _placing.clear();
    float dt = runtime().time().deltaTime;
    // Copied only after the placements, so a brain enabled by one of them still steps this frame.
    _stepping.assign(_brains.begin(), _brains.end());
    for (auto& r : _stepping)
        if (r && r->isActiveAndEnabled()) runtime().guarded(*r, "camera brain", [&] { r->step(dt); });
    _stepping.clear();
}

void registerCameraTypes(TypeRegistry& registry) {
    registry.addComponent<VirtualCamera>("VirtualCamera");
    registry.addComponent<CameraBrain>("CameraBrain");
}

}  // namespace velmora
