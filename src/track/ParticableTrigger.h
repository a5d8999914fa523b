#pragma once
// A trigger volume that plays its particle burst wherever something enters it: the burst's object
// moves to the pivot of the entering collider's object and plays from the start again. Dirt taps,
// waterfalls and combs build on it.
//
//   class Waterfall : public ParticableTrigger {
//       void onTriggerEnter(Collider& other) override { ParticableTrigger::onTriggerEnter(other); ... }
//   };

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/ParticleSystem.h"

class ParticableTrigger : public velmora::Component {
public:
    // The reaction to whatever enters; subclasses add theirs after the burst.
    void onTriggerEnter(velmora::Collider& other) override;

    velmora::Ref<velmora::ParticleSystem> particle() const { return _particle; }

    template <class T>
    static void describe(velmora::Fields<T>& f) {
        f.required("_particle", &ParticableTrigger::_particle);
    }

protected:
    velmora::Ref<velmora::ParticleSystem> _particle;
};
