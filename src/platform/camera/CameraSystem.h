#pragma once
// The runtime service behind virtual cameras and brains. Its late step (order 200, after the
// spring bones at 100) places every enabled virtual camera, then runs every enabled brain.
//
//   rt.service<CameraSystem>().highestPriority();   // who would be live

#include <cstdint>
#include <vector>

#include "platform/core/Runtime.h"

namespace velmora {

class VirtualCamera;
class CameraBrain;

constexpr int CAMERA_LATE_ORDER = 200;

class CameraSystem : public Service {
public:
    void lateStep() override;
    int lateOrder() const override { return CAMERA_LATE_ORDER; }
    void clear() override;

    // The camera a brain would make live now: highest priority, latest serial on ties.
    Ref<VirtualCamera> highestPriority() const;
    // Enabled cameras in enable order.
    std::vector<Ref<VirtualCamera>> cameras() const;
    uint64_t nextSerial() { return ++_serial; }

    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);
    void add(CameraBrain& brain);
    void remove(CameraBrain& brain);

private:
    std::vector<Ref<VirtualCamera>> _cameras;
    std::vector<Ref<CameraBrain>> _brains;
    // The late step works on copies, kept for their capacity.
    std::vector<Ref<VirtualCamera>> _placing;
    std::vector<Ref<CameraBrain>> _stepping;
    uint64_t _serial = 0;
};

// Registers "VirtualCamera" and "CameraBrain".
void registerCameraTypes(TypeRegistry& registry);

}  // namespace velmora
