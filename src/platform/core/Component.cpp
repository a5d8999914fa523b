/*
 * Implements the parts of a component that reach through its owner to the runtime: switching it on
 * and off, its routines and its registered name. The enabled flag is only the component's own
 * wish; whether it runs also depends on its object being active.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/routine/RoutineScheduler.h"

namespace velmora {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject->name(); }

void Component::setEnabled(bool enabled) {
    if (_enabled == enabled || this == &_gameObject->transform()) return;
    _enabled = enabled;
    // Without a runtime, or while the object is batched, only the flag changes here.
    if (!_gameObject->_runtime || _gameObject->_batched) return;
    Runtime& rt = *_gameObject->_runtime;
    if (enabled) {
        if (_gameObject->activeInHierarchy()) rt.activateComponent(*this);
    } else if (_live) {
        // Reached only if onEnable ran, so the two hooks stay paired.
        rt.goDead(*this);
    }
}

bool Component::isActiveAndEnabled() const { return _enabled && alive() && _gameObject->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine) {
    Runtime& rt = _gameObject->runtime();
    // The enabled flag is not asked: a disabled component on an active object can still start
    // routines.
    if (!alive() || !_gameObject->activeInHierarchy()) {
        rt.log().warning("a routine cannot start on '" + name() + "': its object is inactive");
        return {};
    }
    return rt.routines().start(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) { _gameObject->runtime().routines().stop(handle); }
void Component::stopAllRoutines() { _gameObject->runtime().routines().stopAll(*this); }

std::string Component::typeName() const {
    if (_gameObject && _gameObject->_runtime)
        if (auto* info = _gameObject->_runtime->registry().find(std::type_index(typeid(*this)))) return info->name;
    return "Component";
}

}  // namespace velmora
