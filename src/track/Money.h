#pragma once
// A money pickup: spins about the world's up axis on scaled time and, when collected, asks for a
// money praise, gives a light pulse, pays `_moneyNumber` coins through the game manager, leaves a
// burst at `_particlePosition` (or at itself; one burst for pickups taken on one spot in one
// frame, see PickupBursts) and switches itself off.
//
//   money->collectMoney();   // from the hair; the character's body triggers it itself

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

class Money final : public velmora::Component {
public:
    void collectMoney();
    void playParticle();

    int moneyNumber() const { return _moneyNumber; }
    velmora::Ref<velmora::Transform> particlePosition() const { return _particlePosition; }

    void awake() override;
    void update() override;
    void onTriggerEnter(velmora::Collider& other) override;
    static void describe(velmora::Fields<Money>& f);

private:
    int _moneyNumber = 0;
    velmora::Ref<velmora::ParticleSystem> _particle;   // template, copied where the pickup is taken
    velmora::Ref<velmora::Transform> _particlePosition;
    float _rotationSpeed = 60;
    std::string _burstKind;   // the template's name, which PickupBursts tells bursts apart by
};
