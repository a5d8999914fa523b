/*
 * Moves an object along a there-and-back path and counts button clicks into a label. The position
 * is computed afresh each frame from the start point and the total distance travelled, so sway
 * never accumulates in the transform. Clicks arrive through a listener held from start to
 * onDestroy.
 */
#include "app/Demo.h"

#include <cmath>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/services/Joystick.h"

namespace velmora::app {

void DemoGlide::start() { _origin = transform().position(); }

void DemoGlide::update() {
    _travelled += speed * Time::deltaTime(gameObject().runtime());
    // Triangle wave: out along +Z, then back.
    float period = 2 * distance;
    float t = std::fmod(_travelled, period);
    // With distance 12 the period is 24, so 15 units travelled gives t = 15 and z = 24 - 15 = 9,
    // on the way back.
    float z = t < distance ? t : period - t;
    float sway = 0;
    if (auto stick = gameObject().runtime().findObjectOfType<Joystick>()) sway = stick->direction().x * 2;
    transform().setPosition(_origin + Vector3{sway, 0, z});
}

void DemoGlide::describe(Fields<DemoGlide>& f) { f("distance", &DemoGlide::distance)("speed", &DemoGlide::speed); }

void DemoClickCounter::start() {
    if (auto b = getComponent<Button>()) b->onClick.add(this, &DemoClickCounter::clicked);
}

void DemoClickCounter::onDestroy() {
    // Pairs with the add in start, so the button does not call into a destroyed component.
    if (auto b = getComponent<Button>()) b->onClick.remove(this, &DemoClickCounter::clicked);
}

void DemoClickCounter::clicked() {
    ++_clicks;
    if (label) label->text = "Clicked " + std::to_string(_clicks) + (_clicks == 1 ? " time" : " times");
}

void DemoClickCounter::describe(Fields<DemoClickCounter>& f) { f("label", &DemoClickCounter::label); }

void registerDemoTypes(TypeRegistry& registry) {
    registry.addComponent<DemoGlide>("DemoGlide");
    registry.addComponent<DemoClickCounter>("DemoClickCounter");
}

}  // namespace velmora::app
