/*
 * Carries an object along a path by distance travelled. A ride first finds the path distance
 * closest to the object, then a routine advances that distance by speed and frame time and places
 * the object there. The distance is a member, so the starting method hands it to the routine
 * through the tube, and outside readers can follow the ride.
 */
#include "track/Tube.h"

#include <charconv>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

using namespace velmora;

void Tube::describe(Fields<Tube>& f) {
    f.required("_tubePath", &Tube::_tubePath)("_speed", &Tube::_speed)("_currDistanse", &Tube::_currDistanse);
    // The comparison is negated so that NaN is reported along with zero and negative speeds.
    f.check([](const Tube& tube, std::vector<SetupProblem>& out) {
        if (!(tube._speed > 0))
            out.push_back(
                {"_speed", "the speed is " + std::to_string(tube._speed) + "; a ride needs a positive speed to end"});
    });
}

void Tube::awake() {
    // Such a ride never ends and the character stays stopped on it; the level checker reports it.
    if (!(_speed > 0)) {
        char speed[32];
        auto end = std::to_chars(speed, speed + sizeof speed, _speed).ptr;
        Debug::logWarning(gameObject().runtime(), "Tube \"" + gameObject().name() + "\": speed " +
                                                      std::string(speed, end) +
                                                      " is not positive, a ride on it never completes");
    }
    if (!_tubePath)
        Debug::logWarning(gameObject().runtime(),
                          "Tube \"" + gameObject().name() + "\": no path, a ride stays where it starts");
}

void Tube::moveObjectAlongTubePath(Ref<Transform> objectTransform) {
    if (!objectTransform) return;
    _currDistanse = _tubePath ? _tubePath->path().getClosestDistanceAlongPath(objectTransform->position()) : 0;
    startRoutine(moveObjectAlongTubeRoutie(objectTransform));
    if (auto collider = gameObject().getComponent<Collider>()) collider->setEnabled(false);
}

Routine Tube::moveObjectAlongTubeRoutie(Ref<Transform> objectTransform) {
    // Without a path this is -0.0001, so a ride with a positive speed is over on its first step
    // and still completes.
    const float rideLength = (_tubePath ? _tubePath->path().length() : 0) - VERY_SMALL_NUMBER;
    bool moving = true;
    while (true) {
        _currDistanse += _speed * Time::deltaTime(gameObject().runtime());
        if (_currDistanse >= rideLength) {
            _currDistanse = rideLength;
            moving = false;
        }
        // If the object goes away, the distance still advances, so completion is still reported.
        if (objectTransform && _tubePath) {
            const VertexPath& path = _tubePath->path();
            objectTransform->setPosition(path.getPointAtDistance(_currDistanse));
            Vector3 euler = path.getRotationAtDistance(_currDistanse).eulerAngles();
            objectTransform->setEulerAngles({euler.x, euler.y, 0});
        }
        // The wait comes before the test, so the final position stands for a frame before
        // listeners react.
        co_await nextFrame();
        if (!moving) {
            if (!onTubeMoveComplete.empty()) onTubeMoveComplete.invoke(this);
            co_return;
        }
    }
}
