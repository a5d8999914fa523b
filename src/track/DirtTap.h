#pragma once
// Soils the braid: after the burst, a dirt patch that enters is shown.
//
//   tapObject.addComponent<DirtTap>();   // its _particle set in the scene

#include "track/ParticableTrigger.h"

class DirtTap final : public ParticableTrigger {
public:
    void onTriggerEnter(velmora::Collider& other) override;

    static void describe(velmora::Fields<DirtTap>& f) {
        ParticableTrigger::describe(f);
        f.avoid();
    }
};
