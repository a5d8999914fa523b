#pragma once
// A comb on the track: plays its burst on entry; the hair recognises it and straightens its
// strands.
//
//   if (other.gameObject().getComponent<Comb>()) makeAllStraight();

#include "track/ParticableTrigger.h"

class Comb final : public ParticableTrigger {
public:
    static void describe(velmora::Fields<Comb>& f) {
        ParticableTrigger::describe(f);
        f.seek();
    }
};
