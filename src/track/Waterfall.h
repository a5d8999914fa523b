#pragma once
// Washes the braid: after the burst, a dirt patch that enters is hidden.
//
//   waterfallObject.addComponent<Waterfall>();   // its _particle set in the scene

#include "track/ParticableTrigger.h"

class Waterfall final : public ParticableTrigger {
public:
    void onTriggerEnter(velmora::Collider& other) override;
};
