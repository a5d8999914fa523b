#pragma once
// The demo scene: a camera gliding along a short track of primitives, a world label, a UI button
// that counts its clicks in a label, and the joystick, so every piece of the front end shows.
//
// The scene itself is data, assets/Scenes/Demo.json. `DemoGlide` moves its object forward and
// back along Z; `DemoClickCounter` writes the number of clicks of its button into its label. Both
// register for scene files through `registerDemoTypes`.
//
//   registerDemoTypes(rt.registry());
//   rt.loadScene(DEMO_SCENE);   // reads Scenes/Demo.json

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Elements.h"

namespace velmora {
class TypeRegistry;
}  // namespace velmora

namespace velmora::app {

inline constexpr const char* DEMO_SCENE = "Demo";

// Glides its object back and forth along Z and sways it with the joystick.
class DemoGlide : public Component {
public:
    float distance = 12;   // world units of one way
    float speed = 3;       // units per second

    void start() override;
    void update() override;
    static void describe(Fields<DemoGlide>& f);

private:
    Vector3 _origin;
    float _travelled = 0;
};

// Counts clicks of the button on its object into a label.
class DemoClickCounter : public Component {
public:
    Ref<Text> label;

    void start() override;
    void onDestroy() override;
    void clicked();
    int clicks() const { return _clicks; }
    static void describe(Fields<DemoClickCounter>& f);

private:
    int _clicks = 0;
};

void registerDemoTypes(TypeRegistry& registry);

}  // namespace velmora::app
