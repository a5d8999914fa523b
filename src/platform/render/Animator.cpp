/*
 * Keeps an animator's current state, the time spent in it and a table of named parameter values.
 * The parameter definitions and their live values sit in two parallel vectors, and each typed
 * setter and getter reaches its slot through value(), which checks name and type and logs a
 * warning on a miss. Values are built from the defaults by awake() or setParameters(), or by the
 * first lookup that finds the two vectors differing in size. State changes restart the clock that
 * update() advances.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace velmora {

// Entries must stay in the enum's order, because value() indexes them by the enum's number:
// Trigger is 3 and gives the fourth name. The array is static so the returned span stays valid.
std::span<const char* const> velmoraEnumNames(AnimatorParameterType) {
    static constexpr std::array<const char*, 4> NAMES{"Float", "Int", "Bool", "Trigger"};
    return NAMES;
}

void Animator::describe(Fields<Animator>& f) {
    f("states", &Animator::_states)("defaultState", &Animator::_defaultState)("parameters", &Animator::_parameters);
}

void Animator::awake() {
    resetValues();
    if (!_defaultState.empty()) _currentState = _defaultState;
    else if (!_states.empty()) _currentState = _states.front();
}

// Const because the const lookup calls it to fill the mutable _values.
void Animator::resetValues() const {
    _values.assign(_parameters.size(), Value{});
    for (size_t i = 0; i < _parameters.size(); ++i) {
        _values[i].f = _parameters[i].defaultFloat;
        _values[i].i = _parameters[i].defaultInt;
        _values[i].b = _parameters[i].defaultBool;
    }
}

void Animator::setStates(std::vector<std::string> states, std::string defaultState) {
    _states = std::move(states);
    _defaultState = std::move(defaultState);
    _currentState = !_defaultState.empty() ? _defaultState : _states.empty() ? std::string() : _states.front();
    _stateTime = 0;
}

void Animator::setParameters(std::vector<AnimatorParameter> parameters) {
    _parameters = std::move(parameters);
    resetValues();
}

// Summed as a double so small frame steps still count when the total is large; stateTime() narrows
// it only on reading.
void Animator::update() { _stateTime += Time::deltaTime(gameObject().runtime()); }

void Animator::play(const std::string& stateName) {
    if (!_states.empty() && std::find(_states.begin(), _states.end(), stateName) == _states.end()) {
        Debug::logWarning(gameObject().runtime(),
                          "Animator on '" + gameObject().name() + "': state '" + stateName + "' could not be found");
        return;
    }
    _currentState = stateName;
    _stateTime = 0;
    // Refused names returned earlier, so only accepted plays are recorded, repeats included.
    _played.push_back(stateName);
}

bool Animator::hasParameter(const std::string& name) const {
    return std::any_of(_parameters.begin(), _parameters.end(),
                       [&](const AnimatorParameter& p) { return p.name == name; });
}

const Animator::Value* Animator::value(const std::string& name, AnimatorParameterType type, const char* action) const {
    // Compares sizes only, so a new parameter list of the same length needs an explicit
    // resetValues(), as setParameters() does.
    if (_values.size() != _parameters.size()) resetValues();
    // Name and type must both match, and the first match wins. Reading a Float "Speed" through
    // getInteger() finds nothing and warns that there is no Int parameter of that name.
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name && _parameters[i].type == type) return &_values[i];
    Debug::logWarning(gameObject().runtime(), "Animator on '" + gameObject().name() + "': cannot " + action + " '" +
                                                  name + "': no " + velmoraEnumNames(type)[static_cast<size_t>(type)] +
                                                  " parameter of that name");
    return nullptr;
}

Animator::Value* Animator::value(const std::string& name, AnimatorParameterType type, const char* action) {
    // as_const selects the const overload; without it this would call itself forever.
    return const_cast<Value*>(std::as_const(*this).value(name, type, action));
}

void Animator::setFloat(const std::string& name, float v) {
    if (Value* x = value(name, AnimatorParameterType::Float, "set")) x->f = v;
}
void Animator::setInteger(const std::string& name, int v) {
    if (Value* x = value(name, AnimatorParameterType::Int, "set")) x->i = v;
}
void Animator::setBool(const std::string& name, bool v) {
    if (Value* x = value(name, AnimatorParameterType::Bool, "set")) x->b = v;
}
// Triggers use the same b field as Bools, so defaultBool also decides whether a trigger starts
// set.
void Animator::setTrigger(const std::string& name) {
    if (Value* x = value(name, AnimatorParameterType::Trigger, "set")) x->b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (Value* x = value(name, AnimatorParameterType::Trigger, "reset")) x->b = false;
}
float Animator::getFloat(const std::string& name) const {
    const Value* x = value(name, AnimatorParameterType::Float, "read");
    return x ? x->f : 0.0f;
}
int Animator::getInteger(const std::string& name) const {
    const Value* x = value(name, AnimatorParameterType::Int, "read");
    return x ? x->i : 0;
}
bool Animator::getBool(const std::string& name) const {
    const Value* x = value(name, AnimatorParameterType::Bool, "read");
    return x && x->b;
}
bool Animator::isTriggerSet(const std::string& name) const {
    const Value* x = value(name, AnimatorParameterType::Trigger, "read");
    return x && x->b;
}

}  // namespace velmora
