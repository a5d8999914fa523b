/*
 * Takes one hand from hidden to shown. start collapses the container, init writes the number and
 * starts a scale tween, and the end of that tween leads to onShown, which fires the effects and
 * the animation. init has to run after start, since a later start would put the scale back to
 * zero. Without a container init goes straight to onShown, so the effects still play.
 */
#include "finish/FinishHand.h"

#include <string>

#include "platform/core/Runtime.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tween.h"
#include "run/VelmoraGameManager.h"

using namespace velmora;

void FinishHand::describe(Fields<FinishHand>& f) {
    f.required("_container", &FinishHand::_container)
        .required("_text", &FinishHand::_text)("_isLeft", &FinishHand::_isLeft)
        .required("_animator", &FinishHand::_animator)
        .required("_particlePlace", &FinishHand::_particlePlace)
        .required("_particle1", &FinishHand::_particle1)
        .required("_particle2", &FinishHand::_particle2);
}

void FinishHand::start() {
    if (_container) _container->setLocalScale(Vector3::zero());
}

void FinishHand::init(int number) {
    if (_text) _text->text = std::to_string(number);
    if (!_container) {
        onShown();
        return;
    }
    // The negative x mirrors the container for a left hand; y and z stay 1.
    const Vector3 shown = _isLeft ? Vector3{-1, 1, 1} : Vector3{1, 1, 1};
    Ref<FinishHand> self(this);
    // The callback tests its reference first, so a hand destroyed during the 0.3 s is left alone.
    tween::scale(gameObject().runtime(), _container, shown, 0.3f).bindTo(Ref<Object>(self)).onComplete([self] {
        if (self) self->onShown();
    });
}

void FinishHand::onShown() {
    const Ref<ParticleSystem>& burst = _isLeft ? _particle1 : _particle2;
    if (burst) {
        // The copy keeps the template's own world rotation; only its position is the hand's.
        GameObject& copy = gameObject().runtime().instantiate(burst->gameObject(), &transform(), true);
        if (_particlePlace) copy.transform().setPosition(_particlePlace->position());
        copy.setActive(true);
    }
    Haptics::light(gameObject().runtime());
    if (auto manager = VelmoraGameManager::Instance()) manager->ShowFinishFeedback();
    playAnimation();
}

void FinishHand::playAnimation() {
    if (_animator) _animator->play(ANIMATION_NAME);
}
