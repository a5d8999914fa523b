#pragma once
// A volume that takes a colour tool's collider groups out of the braid's chain again when the
// tool enters it: the first occurrence of each is removed, the other groups keep their order.
//
//   loserVolume.addComponent<VRMCollidersLoser>();   // _bone set in the scene

#include "player/braid/ToolColliders.h"

class VRMCollidersLoser final : public ToolColliders {
public:
    void onTriggerEnter(velmora::Collider& other) override;
};
