#pragma once
// A volume that adds a colour tool's collider groups to the braid's chain when the tool enters it,
// so the braid collides with the tool's surfaces while it passes. Groups reached twice are listed
// twice.
//
//   collectorVolume.addComponent<VRMCollidersCollector>();   // _bone set in the scene

#include "player/braid/ToolColliders.h"

class VRMCollidersCollector final : public ToolColliders {
public:
    void onTriggerEnter(velmora::Collider& other) override;
};
