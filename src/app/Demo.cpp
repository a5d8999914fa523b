#include "app/Demo.h"

#include <cmath>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace velmora::app {

void DemoGlide::start() { _origin = transform().position(); }

void DemoGlide::update() {
    _travelled += speed * Time::deltaTime();
    // Triangle wave: out along +Z, then back.
    float period = 2 * distance;
    float t = std::fmod(_travelled, period);
    float z = t < distance ? t : period - t;
    float sway = 0;
    if (auto stick = Runtime::current().findObjectOfType<Joystick>()) sway = stick->direction().x * 2;
    transform().setPosition(_origin + Vector3{sway, 0, z});
}

void DemoGlide::describe(Fields<DemoGlide>& f) { f("distance", &DemoGlide::distance)("speed", &DemoGlide::speed); }

void DemoClickCounter::start() {
    if (auto b = getComponent<Button>()) b->onClick.add(this, &DemoClickCounter::clicked);
}

void DemoClickCounter::onDestroy() {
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

namespace {

GameObject& solid(Runtime& rt, Scene& s, const char* name, MeshShape shape, Vector3 size, Vector3 pos, Color c) {
    GameObject& o = rt.createObject(name, &s);
    o.transform().setPosition(pos);
    auto f = o.addComponent<MeshFilter>();
    f->shape = shape;
    f->size = size;
    o.addComponent<MeshRenderer>()->color = c;
    return o;
}

GameObject& element(Runtime& rt, Scene& s, const char* name, Transform& parent, Vector2 pos, Vector2 size) {
    GameObject& o = rt.createObject(name, &s);
    o.transform().setParent(&parent, false);
    o.transform().setPosition({pos.x, pos.y, 0});
    o.addComponent<RectTransform>()->size = size;
    return o;
}

}  // namespace

bool buildDemoScene(Runtime& rt, Scene& s) {
    GameObject& cam = rt.createObject("Main Camera", &s);
    cam.transform().setPosition({0, 6, -10});
    cam.transform().setEulerAngles({22, 0, 0});
    auto camera = cam.addComponent<Camera>();
    camera->isMain = true;
    camera->backgroundColor = Color{0.55f, 0.75f, 0.92f};
    cam.addComponent<DemoGlide>();

    solid(rt, s, "Ground", MeshShape::Box, {8, 0.2f, 60}, {0, -0.1f, 20}, Color{0.45f, 0.7f, 0.4f});
    for (int i = 0; i < 5; ++i) {
        float z = 4.0f + 6.0f * static_cast<float>(i);
        float x = i % 2 ? 2.0f : -2.0f;
        solid(rt, s, "Box", MeshShape::Box, {1.2f, 1.2f, 1.2f}, {x, 0.6f, z}, Color{0.9f, 0.45f, 0.2f});
        solid(rt, s, "Sphere", MeshShape::Sphere, {1, 1, 1}, {-x, 0.5f, z + 3}, Color{0.95f, 0.85f, 0.2f});
    }
    solid(rt, s, "Capsule", MeshShape::Capsule, {0.8f, 2, 0.8f}, {0, 1, 2}, Color{0.85f, 0.3f, 0.6f});
    solid(rt, s, "Cylinder", MeshShape::Cylinder, {1, 0.4f, 1}, {0, 0.2f, 12}, Color{0.3f, 0.5f, 0.9f});

    GameObject& sign = rt.createObject("Sign", &s);
    sign.transform().setPosition({0, 3, 8});
    auto label = sign.addComponent<TextMesh>();
    label->text = "Velmora";
    label->characterSize = 0.2f;
    label->color = Color{1, 1, 1};

    GameObject& canvas = rt.createObject("Canvas", &s);
    canvas.addComponent<Canvas>();
    GameObject& title = element(rt, s, "Clicks", canvas.transform(), {540, 1760}, {900, 120});
    auto titleText = title.addComponent<Text>();
    titleText->text = "Click the button";
    titleText->fontSize = 64;
    titleText->color = Color{0.1f, 0.1f, 0.2f};

    GameObject& button = element(rt, s, "Button", canvas.transform(), {540, 1560}, {480, 150});
    button.addComponent<Image>()->color = Color{0.2f, 0.35f, 0.8f};
    button.addComponent<Button>();
    button.addComponent<DemoClickCounter>()->label = titleText;
    GameObject& caption = element(rt, s, "Caption", button.transform(), {540, 1560}, {480, 150});
    auto captionText = caption.addComponent<Text>();
    captionText->text = "Press me";
    captionText->fontSize = 60;
    captionText->color = Color::white();

    GameObject& stickArea = element(rt, s, "Joystick", canvas.transform(), {540, 400}, {1080, 800});
    auto areaImage = stickArea.addComponent<Image>();
    areaImage->color = Color{0, 0, 0, 0};   // catches touches, shows nothing
    GameObject& base = element(rt, s, "Base", stickArea.transform(), {540, 400}, {300, 300});
    base.addComponent<Image>()->color = Color{1, 1, 1, 0.35f};
    GameObject& handle = element(rt, s, "Handle", base.transform(), {540, 400}, {130, 130});
    handle.addComponent<Image>()->color = Color{1, 1, 1, 0.8f};
    auto stick = stickArea.addComponent<Joystick>();
    stick->base = Ref<Transform>(&base.transform());
    stick->handle = Ref<Transform>(&handle.transform());
    return true;
}

}  // namespace velmora::app
