/*
 * Makes detached bones follow one another by starting, in each update() while turned on, one
 * delayed move per neighbouring pair. `_routines` holds those moves, so that turnOff() can finish
 * the ones still waiting.
 */
#include "player/braid/StackHairScript.h"

#include <algorithm>

#include "platform/core/GameObject.h"

using namespace velmora;

void StackHairScript::describe(Fields<StackHairScript>& f) {
    f.required("_bones", &StackHairScript::_bones)("_localPositions", &StackHairScript::_localPositions)(
        "_speed", &StackHairScript::_speed)("_turnedOn", &StackHairScript::_turnedOn);
}

void StackHairScript::turnOn(float speed) {
    // A local position is an offset from the parent only while the bone is attached, so it is read
    // before the next loop detaches it. Bone 0 leads the row and is neither saved nor detached.
    for (size_t k = 1; k < _bones.size(); ++k)
        if (_bones[k]) _localPositions.push_back(_bones[k]->localPosition());
    for (size_t k = 1; k < _bones.size(); ++k)
        if (_bones[k]) _bones[k]->setParent(nullptr, true);
    _turnedOn = true;
    _speed = speed;
}

void StackHairScript::update() {
    if (!_turnedOn) return;
    // A move that has landed plays no further part; keeping it would grow the list every frame.
    std::erase_if(_routines, [](const Move& m) { return !m.routine.running(); });
    for (size_t i = 0; i + 1 < _bones.size(); ++i) {
        const Ref<Transform>& leader = _bones[i];
        const Ref<Transform>& follower = _bones[i + 1];
        if (!leader || !follower) continue;
        const Vector3 target = leader->position();
        const float dist = Vector3::distance(follower->position(), target);
        // The target is fixed at launch, so a follower retraces the leader's earlier positions
        // instead of heading for the latest one.
        _routines.push_back(Move{follower, target, startRoutine(setPoitionRoutine(follower, target, dist))});
    }
}

Routine StackHairScript::setPoitionRoutine(Ref<Transform> obj, Vector3 pos, float dist) {
    // At speed 10, a gap of 2 units gives a delay of 0.2 s, after which the bone jumps there in
    // one step.
    co_await wait(dist / _speed);
    if (obj) obj->setPosition(pos);
}

void StackHairScript::turnOff() {
    for (size_t i = 0; i + 1 < _bones.size(); ++i)
        if (_bones[i] && _bones[i + 1]) _bones[i + 1]->setParent(&*_bones[i], true);
    // Moves are stored in launch order, so a bone with several pending ends at the newest target.
    // The saved local positions come afterwards and count from the parents linked above.
    for (Move& move : _routines) {
        if (!move.routine.running()) continue;
        stopRoutine(move.routine);
        if (move.bone) move.bone->setPosition(move.target);
    }
    // Bones without a saved position (turned off before any turn-on, or a short scene list) stay put.
    for (size_t k = 1; k < _bones.size() && k - 1 < _localPositions.size(); ++k)
        if (_bones[k]) _bones[k]->setLocalPosition(_localPositions[k - 1]);
    _routines.clear();
    _turnedOn = false;
}
