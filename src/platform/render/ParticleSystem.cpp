/*
 * Runs a play clock that update advances and that ends or wraps at the duration, with enabling and
 * disabling going through the same play and stop as callers.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/Time.h"

namespace velmora {

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
    f("playOnAwake", &ParticleSystem::playOnAwake)("duration", &ParticleSystem::duration)(
        "loop", &ParticleSystem::loop)("color", &ParticleSystem::color)("startSize", &ParticleSystem::startSize)(
        "startSpeed", &ParticleSystem::startSpeed);
}

void ParticleSystem::play() {
    if (!isActiveAndEnabled()) return;
    _playing = true;
    _time = 0;
    ++_playCount;
}

void ParticleSystem::stop() {
    _playing = false;
    _time = 0;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() { stop(); }

void ParticleSystem::update() {
    if (!_playing) return;
    _time += Time::deltaTime(gameObject().runtime());
    if (_time + TIME_EPSILON < duration) return;
    // A zero duration stops even when looping, since fmod by zero gives NaN.
    if (loop && duration > 0) {
        // Keeps the overshoot: with duration 1, a time of 2.25 becomes 0.25. A remainder within
        // TIME_EPSILON of the end counts as 0.
        _time = std::fmod(_time, static_cast<double>(duration));
        if (_time + TIME_EPSILON >= duration) _time = 0;
    } else {
        stop();
    }
}

}  // namespace velmora
