#pragma once
// A character animator as state: the state it plays and its parameters. The runtime does not
// animate bones; the front end may show the state, and game code reads and sets it.
//
// Scene data lists the states and parameters:
//   {"type": "Animator", "fields": {"states": ["Idle", "Hit"], "defaultState": "Idle",
//    "parameters": [{"name": "Run", "type": "Bool"}, {"name": "Speed", "type": "Float"}]}}
//
//   animator->play("Hit");
//   bool has = std::ranges::any_of(animator->parameters(), [](auto& p) { return p.name == "Run"; });

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace velmora {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
std::span<const char* const> velmoraEnumNames(AnimatorParameterType);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    template <class F> static void describe(F& f) {
        f("name", &AnimatorParameter::name)("type", &AnimatorParameter::type)(
            "defaultFloat", &AnimatorParameter::defaultFloat)("defaultInt", &AnimatorParameter::defaultInt)(
            "defaultBool", &AnimatorParameter::defaultBool);
    }
};

class Animator : public Component {
public:
    // Plays a state from its start. With states listed in the scene, an unknown name is refused
    // with a warning naming it and the current state stays; with none listed any name is taken.
    void play(const std::string& stateName);
    const std::string& currentState() const { return _currentState; }
    // Seconds of scaled time in the current state.
    float stateTime() const { return static_cast<float>(_stateTime); }
    // Every play() so far, in order (tests and the front end read it).
    const std::vector<std::string>& playedStates() const { return _played; }
    const std::vector<std::string>& states() const { return _states; }
    // For animators built in code: the playable states and the one it starts in ("" = the first).
    void setStates(std::vector<std::string> states, std::string defaultState = "");

    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    int parameterCount() const { return static_cast<int>(_parameters.size()); }
    bool hasParameter(const std::string& name) const;
    // For animators built in code; every value goes back to its default.
    void setParameters(std::vector<AnimatorParameter> parameters);

    // Setters and getters warn and do nothing (getters give the type's zero) for a name that is
    // not a parameter of that type.
    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;
    bool getBool(const std::string& name) const;
    // A set trigger stays set until reset (there is no state machine here to consume it).
    bool isTriggerSet(const std::string& name) const;

    void awake() override;
    void update() override;
    static void describe(Fields<Animator>& f);

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Value* value(const std::string& name, AnimatorParameterType type, const char* action);
    const Value* value(const std::string& name, AnimatorParameterType type, const char* action) const;
    void resetValues() const;

    std::vector<std::string> _states;
    std::string _defaultState;
    std::vector<AnimatorParameter> _parameters;
    mutable std::vector<Value> _values;   // parallel to _parameters; filled on first use
    std::string _currentState;
    double _stateTime = 0;
    std::vector<std::string> _played;
};

}  // namespace velmora
