#include "track/Money.h"

#include <cmath>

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

void Money::awake() {
    // Read while the level loads: a crowd taken in one frame would otherwise reach into each
    // pickup's burst template only to learn that they all make the same burst.
    if (_particle) _burstKind = _particle->gameObject().name();
}

void Money::update() {
    // Adding to the Euler angles' y is a turn about the world's up axis applied after the rest, so the
    // turn is made on the quaternion directly: no trigonometry beyond one half-angle.
    const float degrees = _rotationSpeed * Time::deltaTime(gameObject().runtime());
    if (degrees == 0) return;
    const float half = degrees * DEG_TO_RAD * 0.5f;
    const Quaternion turn{0, std::sin(half), 0, std::cos(half)};
    transform().setRotation((turn * transform().rotation()).normalized());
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
    if (_burstKind.empty()) _burstKind = _particle->gameObject().name();
    if (!rt.service<PickupBursts>().firstThisFrame(at, _burstKind)) return;
    GameObject& burst = rt.instantiate(_particle->gameObject());
    burst.transform().setPosition(at);
    burst.transform().setRotation(Quaternion::identity());
    burst.setActive(true);
}
