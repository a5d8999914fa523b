#pragma once
// One hand of the finish row. It stays invisible (container scale 0) until the character's
// controller gives it its share of the score with init; then it pops up over 0.3 s (mirrored on
// the left), and when the pop-up ends it releases its side's burst, gives a light pulse, asks for
// a finish praise and plays "Hit".
//
//   hand->init(_numbers[_finishCounter]);

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"

class FinishHand : public velmora::Component {
public:
    static constexpr const char* ANIMATION_NAME = "Hit";

    // Shows the hand with `number`.
    void init(int number);
    // Plays the hit state.
    void playAnimation();

    void start() override;
    static void describe(velmora::Fields<FinishHand>& f);

private:
    void onShown();

    velmora::Ref<velmora::Transform> _container;
    velmora::Ref<velmora::TextMesh> _text;
    bool _isLeft = false;
    velmora::Ref<velmora::Animator> _animator;
    velmora::Ref<velmora::Transform> _particlePlace;
    velmora::Ref<velmora::ParticleSystem> _particle1;
    velmora::Ref<velmora::ParticleSystem> _particle2;
};
