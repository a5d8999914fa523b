#pragma once
// Virtual cameras: placements a real camera can take. Each has a priority; the brain on the main
// camera (CameraBrain.h) makes the highest-priority active one live and blends the real camera to
// it. Ties go to the camera whose priority changed or that was enabled last.
//
// Every late step a virtual camera with a `follow` target moves its own object to the target's
// world position + `followOffset` (world axes); without one it stays where its object is. With a
// `lookAt` target it turns its object to face the target; without one it keeps its rotation.
//
//   auto cam = o.addComponent<VirtualCamera>();
//   cam->setFollow(player.transform());
//   cam->setFollowOffset({0, 6, -10});
//   cam->setPriority(2);

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace velmora {

class VirtualCamera : public Component {
public:
    int priority() const { return _priority; }
    // A change of value counts as the latest raise for ties.
    void setPriority(int priority);

    Ref<Transform> follow() const { return _follow; }
    void setFollow(Ref<Transform> target) { _follow = std::move(target); }
    Ref<Transform> lookAt() const { return _lookAt; }
    void setLookAt(Ref<Transform> target) { _lookAt = std::move(target); }
    // World-space offset from the follow target.
    Vector3 followOffset() const { return _followOffset; }
    void setFollowOffset(Vector3 offset) { _followOffset = offset; }

    // Moves and turns the object as the follow and look-at rules say (the camera system calls it
    // each late step; callable at any time to place the camera now).
    void updatePlacement();
    Vector3 position() const;
    Quaternion rotation() const;
    // Serial of the last enable or priority change; larger is later.
    uint64_t activationSerial() const { return _activationSerial; }

    void onEnable() override;
    void onDisable() override;
    static void describe(Fields<VirtualCamera>& f);

private:
    int _priority = 10;
    Ref<Transform> _follow;
    Ref<Transform> _lookAt;
    Vector3 _followOffset{0, 0, -10};
    uint64_t _activationSerial = 0;
};

}  // namespace velmora
