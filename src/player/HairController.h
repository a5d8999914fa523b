#pragma once
// The braid's hair: reacts to what its collider sweeps through. Curly obstacles curl every
// strand, combs straighten them, dirt taps and waterfalls give praise and a pulse, money is
// collected, gates are touched and their amounts passed on, and slow-down zones give a light
// pulse every 0.1 s while the hair is inside one. Only the first kind that matches is handled.
//
//   hair->onLengthResize.add(player, &PlayerController::changeLength);
//   float straight = hair->getStraightPercentage();   // mean of the strands, in percent

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/routine/Routine.h"
#include "player/CurlyHair.h"

class HairController : public velmora::Component {
public:
    // Amount of each length gate the hair touches.
    velmora::Event<float> onLengthResize;
    // Amount of each width gate the hair touches.
    velmora::Event<float> onWidthResize;

    // Mean straightness of the strands, in percent.
    float getStraightPercentage() const;
    // Dirt does not enter the score: always 0.
    float getDirtyPercentage() const;
    // Light pulses while in a slow-down zone, every `vibratePause` scaled seconds.
    velmora::Routine vibrateRoutine(float vibratePause);

    bool isVibrating() const { return _vibrating; }
    const std::vector<velmora::Ref<CurlyHair>>& hairs() const { return _hairs; }

    void onTriggerEnter(velmora::Collider& other) override;
    void onTriggerExit(velmora::Collider& other) override;

    static void describe(velmora::Fields<HairController>& f);

private:
    void makeAllCurly();
    void makeAllStraight();

    std::vector<velmora::Ref<CurlyHair>> _hairs;
    bool _vibrating = false;
};
