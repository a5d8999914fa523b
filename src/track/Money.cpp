#include "track/Money.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/services/Haptics.h"
#include "player/PlayerController.h"
#include "run/VelmoraGameManager.h"
#include "track/PickupBursts.h"

using namespace velmora;

void Money::describe(Fields<Money>& f) {
    f("_moneyNumber", &Money::_moneyNumber)
        .required("_particle", &Money::_particle)("_particlePosition", &Money::_particlePosition)(
            "_rotationSpeed", &Money::_rotationSpeed);
    f.seek();
}

void Money::update() {
    Vector3 euler = transform().eulerAngles();
    euler.y += _rotationSpeed * Time::deltaTime(gameObject().runtime());
    transform().setEulerAngles(euler);
}

void Money::onTriggerEnter(Collider& other) {
    // The hair collects through its own contact; only the body is handled here.
    if (other.gameObject().getComponent<PlayerController>()) collectMoney();
}

void Money::collectMoney() {
    Ref<VelmoraGameManager> manager = VelmoraGameManager::Instance();
    if (manager) manager->ShowMoneyFeedback();
    Haptics::light(gameObject().runtime());
    if (manager) manager->HandleCollectCoins(transform(), _moneyNumber);
    else Debug::logWarning(gameObject().runtime(), gameObject().name() + ": no game manager, the coins are not paid");
    playParticle();
    gameObject().setActive(false);
}

void Money::playParticle() {
    if (!_particlePosition) _particlePosition = transform();
    if (!_particle) return;
    Runtime& rt = gameObject().runtime();
    const Vector3 at = _particlePosition->position();
    if (!rt.service<PickupBursts>().firstThisFrame(at, _particle->gameObject().name())) return;
    GameObject& burst = rt.instantiate(_particle->gameObject());
    burst.transform().setPosition(at);
    burst.transform().setRotation(Quaternion::identity());
    burst.setActive(true);
}
