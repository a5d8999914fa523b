#pragma once
// The character on its real prefabs (assets/Prefabs/Player.json and RunCameras.json) in a small
// inline level, with the lookups and contacts the character's tests use.
//
//   PlayerTest: ASSERT_TRUE(loadCharacter({{"braid", blendWeights(0, 60)}}));
//   player()->changeLength(30); advance(1);
//   GameObject& gate = touchable("Gate", hairPoint()); gate.addComponent<LengthGates>();
//   PlayerRunTest: Game& g = launchCharacter(stopperAt(4));   // with the boot scene's manager

#include <string>

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/services/Haptics.h"
#include "player/CameraController.h"
#include "player/HairController.h"
#include "player/PlayerController.h"
#include "player/PlayerMovement.h"
#include "run/RunFixture.h"
#include "support/SceneFixture.h"

namespace velmora::test {

// The level around the character: a main camera with a brain, the character, the run cameras and
// an inactive joystick's worth of canvas. `playerOverrides` are keyed by ids inside Player.json.
inline Json characterLevel(const Json& playerOverrides = Json::object(), const Json& extraObjects = Json::array()) {
    Json overrides = playerOverrides;
    overrides["player"]["components"]["PlayerController"]["fields"]["_cameraController"] = "cameras";
    Json objects = Json::array({
        {{"id", "camera"},
         {"name", "Main Camera"},
         {"components",
          {{{"type", "Camera"}, {"fields", {{"isMain", true}}}},
           {{"type", "CameraBrain"}, {"fields", {{"defaultBlendTime", 0}}}}}}},
        {{"id", "player"}, {"prefab", "Player"}, {"overrides", overrides}},
        {{"id", "cameras"},
         {"prefab", "RunCameras"},
         {"overrides", {{"first", {{"components", {{"VirtualCamera", {{"fields", {{"follow", "player"}}}}}}}}}}}},
        {{"id", "canvas"}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}},
        {{"id", "stick"},
         {"name", "Joystick"},
         {"parent", "canvas"},
         {"position", {540, 500, 0}},
         {"components",
          {{{"type", "RectTransform"}, {"fields", {{"size", {1080, 1000}}}}},
           {{"type", "Image"}},
           {{"type", "Joystick"}, {"fields", {{"handleRange", 100}}}}}}},
    });
    for (const Json& o : extraObjects) objects.push_back(o);
    return Json{{"objects", objects}};
}

// Override of a skinned mesh's starting blend-shape weights.
inline Json blendWeights(float shape0, float shape1) {
    return {{"components", {{"SkinnedMeshRenderer", {{"fields", {{"blendShapeWeights", {shape0, shape1}}}}}}}}};
}

// Finds the character's parts in whatever runtime is current.
struct CharacterParts {
    Ref<PlayerController> player() const { return Runtime::current().findObjectOfType<PlayerController>(); }
    Ref<PlayerMovement> movement() const { return player()->playerMovement(); }
    Ref<HairController> hair() const { return player()->hairController(); }
    Ref<CameraController> cameras() const { return player()->cameraController(); }
    Ref<SkinnedMeshRenderer> braidMesh() const { return player()->hairMesh(); }
    Transform& rotating() const { return Runtime::current().find("Rotating")->transform(); }
    float braidScale() const { return player()->hairToScale()->localScale().x; }
    float widthWeight() const { return braidMesh()->getBlendShapeWeight(1); }
    // Where the braid's collider is: the middle of the braid object's capsule.
    Vector3 hairPoint() const {
        Ref<CapsuleCollider> c = player()->hairToScale()->gameObject().getComponent<CapsuleCollider>();
        return c->worldShape().center;
    }
    // A finger that goes down on the joystick and drags it in direction `d` (length up to 1);
    // the joystick follows from the next frame on.
    static void holdJoystick(Vector2 d) {
        Ref<Joystick> stick = Runtime::current().findObjectOfType<Joystick>();
        InputService& input = Runtime::current().service<InputService>();
        const Vector2 press{540, 500};
        input.pointerDown(press);
        Runtime::current().tick(STEP);
        input.pointerMove(press + d * stick->handleRange);
    }
    // A trigger box of `size` at `where`, ready to take the components a test adds.
    static GameObject& touchable(const std::string& name, Vector3 where, Vector3 size = {0.5f, 0.5f, 0.5f}) {
        GameObject& o = Runtime::current().createObject(name);
        o.transform().setPosition(where);
        auto box = o.addComponent<BoxCollider>();
        box->isTrigger = true;
        box->setSize(size);
        return o;
    }
    // Takes a trigger volume out of every contact.
    static void moveAway(GameObject& o) { o.transform().setPosition({1000, 1000, 1000}); }
};

class PlayerTest : public SceneTest, public CharacterParts {
protected:
    PlayerTest() {
        registerPlatformTypes(rt.registry());
        registerGameTypes(rt.registry());
        rt.assets().setRoot(VELMORA_ASSETS_DIR);
    }
    // The character level, loaded and one frame run (so every start has happened).
    bool loadCharacter(const Json& playerOverrides = Json::object(), const Json& extraObjects = Json::array()) {
        if (!loadSceneJson("Level", characterLevel(playerOverrides, extraObjects).dump())) return false;
        step();
        return true;
    }
    int pulses(HapticKind kind) { return rt.service<HapticsService>().count(kind); }
};

// The character level behind the real boot scene, so the game manager hears the run's end.
class PlayerRunTest : public RunTest, public CharacterParts {
protected:
    Game& launchCharacter(const Json& playerOverrides = Json::object(), const Json& extraObjects = Json::array()) {
        content = [text = characterLevel(playerOverrides, extraObjects).dump()](Assets& a) {
            a.addSceneText("Level 1", text);
        };
        Game& g = launch();
        if (!g.rt->findObjectOfType<PlayerController>())
            for (const LogEntry& e : g.rt->log().entries())
                if (e.level == LogLevel::Error) ADD_FAILURE() << e.text;
        g.rt->log().clear();
        return g;
    }
    int logCount(const std::string& text) {
        int n = 0;
        for (const LogEntry& e : game().rt->log().entries()) n += e.text == text ? 1 : 0;
        return n;
    }
};

}  // namespace velmora::test
