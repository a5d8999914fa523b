#pragma once
// A scene fixture for track objects: every platform and game type registered, a character body
// the track recognises, trigger contacts started and ended by hand, and the haptic record.
//
//   TEST_F(TrackTest, ToolSlides) {
//       ASSERT_TRUE(loadSceneJson("t", R"({"objects": [...]})"));
//       GameObject& player = character({0, 0, 0});
//       enter(*rt.find("Tool"), player);
//   }

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/physics/Physics.h"
#include "platform/services/Haptics.h"
#include "player/PlayerController.h"
#include "support/SceneFixture.h"

namespace velmora::test {

class TrackTest : public SceneTest {
protected:
    TrackTest() {
        registerPlatformTypes(rt.registry());
        registerGameTypes(rt.registry());
    }

    // The object named `name` in the loaded scene; fails the test when it is missing.
    GameObject& named(const std::string& name) {
        GameObject* o = rt.find(name);
        if (!o) ADD_FAILURE() << "no object named " << name;
        return o ? *o : object("missing " + name);
    }

    // A character body: PlayerController, kinematic body and a trigger capsule, with its braid's
    // end `tailOffset` along Z from the body.
    GameObject& character(Vector3 position = {}, float tailOffset = -3) {
        GameObject& body = object("Character");
        body.transform().setPosition(position);
        body.addComponent<Rigidbody>()->isKinematic = true;
        body.addComponent<CapsuleCollider>()->isTrigger = true;
        GameObject& tail = object("End Of Braid", &body.transform());
        tail.transform().setLocalPosition({0, 0, tailOffset});
        body.addComponent<PlayerController>()->_endOfBraid = tail.transform();
        return body;
    }

    // Something that is not the character: a plain sphere.
    GameObject& thing(const std::string& name, Vector3 position = {}) {
        GameObject& o = object(name);
        o.transform().setPosition(position);
        o.addComponent<SphereCollider>();
        return o;
    }

    // A trigger contact of `other`'s first collider with `receiver` begins (or ends), heard by
    // every live component of the receiver, as the physics step would deliver it.
    void enter(GameObject& receiver, GameObject& other) { dispatch(receiver, other, true); }
    void leave(GameObject& receiver, GameObject& other) { dispatch(receiver, other, false); }

    std::vector<HapticKind> pulses() { return rt.service<HapticsService>().kinds(); }

private:
    void dispatch(GameObject& receiver, GameObject& other, bool entering) {
        Ref<Collider> collider = other.getComponent<Collider>();
        if (!collider) collider = other.addComponent<SphereCollider>();
        std::vector<Ref<Component>> listeners;
        for (auto& c : receiver.components()) listeners.emplace_back(c.get());
        for (auto& c : listeners) {
            if (!c || !c->isActiveAndEnabled()) continue;
            if (entering) c->onTriggerEnter(*collider);
            else c->onTriggerExit(*collider);
        }
    }
};

}  // namespace velmora::test
