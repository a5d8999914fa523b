/*
 * Tests trigger events between colliders, the rules that decide which colliders pair up, and the
 * motion of bodies. Recorder components append a line to one shared list whenever a hook is
 * called, so a test can check who heard what and in which order. The usual course is to build
 * objects, call step(), and compare the list; tests that run a table of cases reset the runtime
 * and clear the list before each case. One test calls the physics world directly, to hold its pair
 * search against a brute-force search.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "support/Fixture.h"

namespace velmora::test {
namespace {

// Writes "<object> enter|exit <other object>" into the test's list.
class TriggerRecorder : public Component {
public:
    // Borrowed from the test and used without a null check, so it must be set before the first
    // step that can raise an event.
    std::vector<std::string>* events = nullptr;
    // Optional. It runs after the event is recorded, so the line is in the list even when the
    // callback destroys or switches off an object.
    std::function<void(Collider&)> onEnter;
    void onTriggerEnter(Collider& other) override {
        events->push_back(gameObject().name() + " enter " + other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Collider& other) override {
        events->push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

// Components that hear only one of the two trigger hooks, and one that has its hook from its base.
class EnterListener : public Component {
public:
    std::vector<std::string>* events = nullptr;
    // Tells apart several listeners on one object, where the object's name would be the same for
    // each.
    std::string label;
    void onTriggerEnter(Collider& other) override { events->push_back(label + " enter " + other.gameObject().name()); }
};
class ExitListener : public Component {
public:
    std::vector<std::string>* events = nullptr;
    std::string label;
    void onTriggerExit(Collider& other) override { events->push_back(label + " exit " + other.gameObject().name()); }
};
// Adds nothing of its own, so it hears enters only if the hook is also found when it comes from a
// base class.
class InheritedEnterListener final : public EnterListener {};

enum class Shape { Box, Sphere, Capsule };

// The defaults describe a box with edges of 1, a sphere of radius 0.5 and an upright capsule of
// height 2. Fields that belong to another shape are ignored by addShape, which is why a capsule
// may carry an empty box size.
struct ShapeSpec {
    Shape shape;
    Vector3 position;
    Vector3 euler{};
    Vector3 scale{1, 1, 1};
    Vector3 size{1, 1, 1};   // box
    float radius = 0.5f;     // sphere, capsule
    float height = 2;        // capsule
    int direction = 1;       // capsule
};

class PhysicsTest : public RuntimeTest {
protected:
    // Hands back the same object, so that calls can be chained around object().
    GameObject& withRecorder(GameObject& o) {
        o.addComponent<TriggerRecorder>()->events = &events;
        return o;
    }
    Ref<Collider> addShape(GameObject& o, const ShapeSpec& s) {
        o.transform().setPosition(s.position);
        o.transform().setEulerAngles(s.euler);
        o.transform().setLocalScale(s.scale);
        switch (s.shape) {
            case Shape::Box: {
                auto c = o.addComponent<BoxCollider>();
                c->setSize(s.size);
                return c;
            }
            case Shape::Sphere: {
                auto c = o.addComponent<SphereCollider>();
                c->setRadius(s.radius);
                return c;
            }
            case Shape::Capsule: {
                auto c = o.addComponent<CapsuleCollider>();
                c->setRadius(s.radius);
                c->setHeight(s.height);
                c->setDirection(s.direction);
                return c;
            }
        }
        return {};
    }
    // A kinematic trigger ("Hair") and a plain static collider ("Gate").
    void hairAndGate(const ShapeSpec& hair, const ShapeSpec& gate) {
        // The hair is created before the gate, and so it comes first in the expected enter and
        // exit lists of the tests that use this pair.
        GameObject& h = withRecorder(object("Hair"));
        hairCollider = addShape(h, hair);
        hairCollider->isTrigger = true;
        body = h.addComponent<Rigidbody>();
        body->isKinematic = true;
        GameObject& g = withRecorder(object("Gate"));
        gateCollider = addShape(g, gate);
    }
    // One list for every recorder, so the order of calls across objects can be checked as well as
    // their content.
    std::vector<std::string> events;
    Ref<Collider> hairCollider, gateCollider;
    Ref<Rigidbody> body;
};

struct OverlapCase {
    const char* name;
    ShapeSpec a, b;
    bool overlaps;
};

TEST_F(PhysicsTest, ShapePairsEnterOnlyWhenTheyOverlap) {
    const ShapeSpec unitSphere{Shape::Sphere, {0, 0, 0}};
    const ShapeSpec unitBox{Shape::Box, {0, 0, 0}};
    // Its faces lie 1 from the centre, so a sphere of radius 0.5 reaches it from up to 1.5 along
    // an axis.
    const ShapeSpec box2{Shape::Box, {0, 0, 0}, {}, {1, 1, 1}, {2, 2, 2}};
    // The height includes the caps: the inner segment runs from y = -0.5 to 0.5 and the tips are
    // at y = -1 and 1. A sphere at y = 1.4 is 0.9 from the segment and touches; at 1.6 it is 1.1
    // away, more than the two radii together.
    const ShapeSpec capsuleY{Shape::Capsule, {0, 0, 0}};
    // Height 4 along x, so the inner segment spans -1.5 to 1.5 and the tips are at -2 and 2. A
    // unit box at x = 2.3 begins at 1.8, 0.3 past the segment's end and within the radius of 0.5.
    const ShapeSpec capsuleX{Shape::Capsule, {0, 0, 0}, {}, {1, 1, 1}, {}, 0.5f, 4, 0};
    // This helper and the two below take the spec by value, so the base shapes stay unchanged and
    // can be used again in other rows.
    auto at = [](ShapeSpec s, Vector3 p) {
        s.position = p;
        return s;
    };
    // A unit box turned by 45 degrees reaches 0.707 along x, so with a neighbour's 0.5 it spans
    // 1.207 and meets a box at 1.15. Two boxes turned alike at (0.75, 0, 0.75) are 1.06 apart
    // along a shared face normal, more than 0.5 + 0.5, although their axis-aligned bounds overlap.
    auto turned = [](ShapeSpec s, Vector3 e) {
        s.euler = e;
        return s;
    };
    // Scale applies to the collider's size: a sphere at scale 2 has radius 1 and reaches a unit
    // sphere up to 1.5 away, and a box at scale 3 ends at x = 1.5, so a sphere at 1.9 still
    // touches it.
    auto scaled = [](ShapeSpec s, Vector3 k) {
        s.scale = k;
        return s;
    };
    // Shapes that just touch count as overlapping. The corner rows measure the true distance: a
    // sphere at (1.4, 1.4) is 0.57 from the corner (1, 1) and misses, though it is only 0.4 away
    // on each axis, while at (1.3, 1.3) it is 0.42 away and hits.
    const OverlapCase cases[] = {
        {"spheres overlapping", unitSphere, at(unitSphere, {0, 0, 0.9f}), true},
        {"spheres apart", unitSphere, at(unitSphere, {0, 0, 1.1f}), false},
        {"spheres touching", unitSphere, at(unitSphere, {0, 0, 1.0f}), true},
        {"boxes overlapping", unitBox, at(unitBox, {0.9f, 0, 0}), true},
        {"boxes touching faces", unitBox, at(unitBox, {1, 0, 0}), true},
        {"boxes apart", unitBox, at(unitBox, {1.15f, 0, 0}), false},
        {"rotated box reaches with its corner", turned(unitBox, {0, 45, 0}), at(unitBox, {1.15f, 0, 0}), true},
        {"rotated boxes whose bounds overlap but faces separate", turned(unitBox, {0, 45, 0}),
         turned(at(unitBox, {0.75f, 0, 0.75f}), {0, 45, 0}), false},
        {"sphere near a box face", at(unitSphere, {1.2f, 0, 0}), box2, true},
        {"sphere off a box face", at(unitSphere, {1.6f, 0, 0}), box2, false},
        {"sphere at a box corner", at(unitSphere, {1.3f, 1.3f, 0}), box2, true},
        {"sphere beside a box corner inside its bounds", at(unitSphere, {1.4f, 1.4f, 0}), box2, false},
        {"sphere over a capsule cap", at(unitSphere, {0, 1.4f, 0}), capsuleY, true},
        {"sphere above a capsule cap", at(unitSphere, {0, 1.6f, 0}), capsuleY, false},
        {"sphere beside a capsule body", at(unitSphere, {0.9f, 0, 0}), capsuleY, true},
        {"crossing capsules", capsuleX, at(turned(capsuleY, {90, 0, 0}), {0, 0.9f, 0}), true},
        {"crossing capsules apart", capsuleX, at(turned(capsuleY, {90, 0, 0}), {0, 1.1f, 0}), false},
        {"capsule body near a box", capsuleX, at(unitBox, {1.5f, 0, 0.9f}), true},
        {"capsule body off a box", capsuleX, at(unitBox, {1.5f, 0, 1.1f}), false},
        {"capsule cap near a box", capsuleX, at(unitBox, {2.3f, 0, 0}), true},
        {"scaled sphere grows its radius", scaled(unitSphere, {2, 2, 2}), at(unitSphere, {0, 0, 1.4f}), true},
        {"unscaled sphere at the same place", unitSphere, at(unitSphere, {0, 0, 1.4f}), false},
        {"box stretched along x", scaled(unitBox, {3, 1, 1}), at(unitSphere, {1.9f, 0, 0}), true},
        {"capsule stretched along its axis", scaled(capsuleY, {1, 2, 1}), at(unitSphere, {0, 2.4f, 0}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the objects of the previous case, which would otherwise overlap the new ones.
        // The event list belongs to the fixture and is cleared separately.
        rt.reset();
        events.clear();
        hairAndGate(c.a, c.b);
        step();
        std::vector<std::string> expected;
        if (c.overlaps) expected = {"Hair enter Gate", "Gate enter Hair"};
        EXPECT_EQ(events, expected);
    }
}

TEST_F(PhysicsTest, ChildColliderFollowsScaledParent) {
    GameObject& parent = object("Parent");
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = withRecorder(object("Hair", &parent.transform()));
    child.transform().setLocalPosition({1, 0, 0});   // world (2, 0, 0), radius 1
    auto sphere = child.addComponent<SphereCollider>();
    sphere->isTrigger = true;
    parent.addComponent<Rigidbody>()->isKinematic = true;   // the body on a parent counts
    GameObject& other = withRecorder(object("Gate"));
    // The radii add up to 1 + 0.5 = 1.5. At 3.4 the centres are 1.4 apart and overlap; at 3.6 they
    // are 1.6 apart and do not.
    other.transform().setPosition({3.4f, 0, 0});
    other.addComponent<SphereCollider>();
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"Hair enter Gate", "Gate enter Hair"}));
    other.transform().setPosition({3.6f, 0, 0});
    step();
    // The list was not cleared, so it now holds the two enters and the two exits.
    EXPECT_EQ(events.size(), 4u);
}

struct RequirementCase {
    const char* name;
    bool hairTrigger, gateTrigger;
    bool hairBody, gateBody;
    bool detectCollisions;
    bool fires;
};

// Both spheres stay at the origin and always overlap, so only the flags decide whether events
// come. At least one collider must be a trigger, and at least one must be carried by a body that
// detects collisions; the trigger and the body may be on different objects.
TEST_F(PhysicsTest, PairsNeedATriggerAndABodyThatDetects) {
    const RequirementCase cases[] = {
        {"trigger with body meets static collider", true, false, true, false, true, true},
        {"static trigger meets collider with body", false, true, true, false, true, true},
        {"two triggers, one body", true, true, false, true, true, true},
        {"no trigger", false, false, true, true, true, false},
        {"no body", true, true, false, false, true, false},
        {"body not detecting collisions", true, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        events.clear();
        GameObject& h = withRecorder(object("Hair"));
        h.addComponent<SphereCollider>()->isTrigger = c.hairTrigger;
        GameObject& g = withRecorder(object("Gate"));
        g.addComponent<SphereCollider>()->isTrigger = c.gateTrigger;
        for (auto [o, want] : {std::pair{&h, c.hairBody}, std::pair{&g, c.gateBody}}) {
            if (!want) continue;
            auto b = o->addComponent<Rigidbody>();
            b->isKinematic = true;
            b->detectCollisions = c.detectCollisions;
        }
        step();
        // One overlap gives two events, one for each object.
        EXPECT_EQ(events.size(), c.fires ? 2u : 0u);
    }
}

// Both spheres are at the origin and one is a trigger, but the arm has no body of its own and is
// carried by the doll's, so the two belong to the same body.
TEST_F(PhysicsTest, CollidersOfOneBodyDoNotTriggerEachOther) {
    GameObject& root = withRecorder(object("Doll"));
    root.addComponent<Rigidbody>()->isKinematic = true;
    root.addComponent<SphereCollider>()->isTrigger = true;
    withRecorder(object("Arm", &root.transform())).addComponent<SphereCollider>();
    step();
    EXPECT_TRUE(events.empty());
}

// What carries a collider can change while nothing moves: a new parent, a nearer body switched
// off or taken away. Its pairs follow at the next step.
TEST_F(PhysicsTest, PairsFollowWhatCarriesACollider) {
    using Act = std::function<void(GameObject & hair, GameObject & bead)>;
    struct CarryCase {
        const char* name;
        Act arrange, act;
        bool pairedBefore;
        std::vector<std::string> expected;
    };
    auto ownBody = [](GameObject& bead) {
        auto b = bead.addComponent<Rigidbody>();
        b->isKinematic = true;
        return b;
    };
    // The bead keeps its world position when its parent changes. It stays in the gate at z = 0.5
    // although the hair stands at y = 5.
    auto underHair = [](GameObject& hair, GameObject& bead) { bead.transform().setParent(&hair.transform()); };
    // The nearest body up the hierarchy carries a collider, even when that body is switched off or
    // does not detect. It hides a working body further up until it is destroyed, which is why the
    // last case starts without a pair and gains one.
    const CarryCase cases[] = {
        {"put under a body where it stands",
         [](GameObject&, GameObject&) {},
         underHair,
         false,
         {"Gate enter Bead", "Bead enter Gate"}},
        {"taken from under its body",
         underHair,
         [](GameObject&, GameObject& bead) { bead.transform().setParent(nullptr); },
         true,
         {"Gate exit Bead", "Bead exit Gate"}},
        {"its own body stops detecting under one that does",
         [&](GameObject& hair, GameObject& bead) {
             underHair(hair, bead);
             ownBody(bead);
         },
         [](GameObject&, GameObject& bead) { bead.getComponent<Rigidbody>()->detectCollisions = false; },
         true,
         {"Gate exit Bead", "Bead exit Gate"}},
        {"its own switched-off body destroyed: the one above carries it",
         [&](GameObject& hair, GameObject& bead) {
             underHair(hair, bead);
             ownBody(bead)->setEnabled(false);
         },
         [this](GameObject&, GameObject& bead) { rt.destroy(*bead.getComponent<Rigidbody>()); },
         false,
         {"Gate enter Bead", "Bead enter Gate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        events.clear();
        GameObject& hair = object("Hair");
        // Far from the gate and without a collider, so the hair can only matter as the body that
        // carries the bead.
        hair.transform().setPosition({0, 5, 0});
        hair.addComponent<Rigidbody>()->isKinematic = true;
        withRecorder(object("Gate")).addComponent<BoxCollider>()->isTrigger = true;
        GameObject& bead = withRecorder(object("Bead"));
        bead.transform().setPosition({0, 0, 0.5f});
        bead.addComponent<SphereCollider>();
        c.arrange(hair, bead);
        step();
        EXPECT_EQ(events.size(), c.pairedBefore ? 2u : 0u);
        events.clear();
        c.act(hair, bead);
        // The second step shows that the change is reported once and not again.
        step(2);
        EXPECT_EQ(events, c.expected);
    }
}

struct EndCase {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;
};

TEST_F(PhysicsTest, EndingAnOverlapBySwitchingThingsOff) {
    // The callbacks reach the colliders and the body through the fixture's members when they run,
    // so the table can be built before hairAndGate() fills those members for each case. Who hears
    // an exit depends on what ended the overlap: an inactive object hears nothing while its
    // partner still does, and after a destruction neither side hears.
    const EndCase cases[] = {
        {"gate collider disabled: both objects hear",
         [this] { gateCollider->setEnabled(false); },
         {"Hair exit Gate", "Gate exit Hair"}},
        {"gate object deactivated: only the hair hears",
         [this] { gateCollider->gameObject().setActive(false); },
         {"Hair exit Gate"}},
        {"hair object deactivated: only the gate hears",
         [this] { hairCollider->gameObject().setActive(false); },
         {"Gate exit Hair"}},
        {"gate object destroyed: silent", [this] { rt.destroy(gateCollider->gameObject()); }, {}},
        {"gate collider destroyed: silent", [this] { rt.destroy(*gateCollider); }, {}},
        {"body stops detecting", [this] { body->detectCollisions = false; }, {"Hair exit Gate", "Gate exit Hair"}},
        {"trigger flag cleared", [this] { hairCollider->isTrigger = false; }, {"Hair exit Gate", "Gate exit Hair"}},
        {"gate moved away",
         [this] { gateCollider->transform().setPosition({0, 0, 5}); },
         {"Hair exit Gate", "Gate exit Hair"}},
        {"disabled and enabled again within the frame",
         [this] {
             // Overlaps are compared at the step, not at the call. Both changes fall between two
             // steps, so the pair never appears to have ended.
             gateCollider->setEnabled(false);
             gateCollider->setEnabled(true);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        events.clear();
        hairAndGate({Shape::Sphere, {0, 0, 0}}, {Shape::Box, {0, 0, 0.5f}});
        step();
        // Without the two enters there is no overlap to end, and the cases that expect silence
        // would pass for the wrong reason.
        ASSERT_EQ(events.size(), 2u);
        events.clear();
        c.act();
        step(2);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    hairAndGate({Shape::Sphere, {0, 0, 0}}, {Shape::Sphere, {0, 0, 0.5f}});
    step();
    gateCollider->setEnabled(false);
    // The step while the collider is off is what makes the exit happen; without it the pair would
    // simply go on.
    step();
    gateCollider->setEnabled(true);
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"Hair enter Gate", "Gate enter Hair", "Hair exit Gate",
                                                "Gate exit Hair", "Hair enter Gate", "Gate enter Hair"}));
}

TEST_F(PhysicsTest, ReceiverDestroyedByAnEarlierCallIsSkipped) {
    // The gate is created first, so it hears first and destroys the hair.
    GameObject& g = withRecorder(object("Gate"));
    g.addComponent<SphereCollider>();
    GameObject& h = withRecorder(object("Hair"));
    h.addComponent<SphereCollider>()->isTrigger = true;
    h.addComponent<Rigidbody>()->isKinematic = true;
    // This runs while the enter events are still being handed out. The hair's own call is then
    // dropped, and the later steps bring no exit for the gate either.
    g.getComponent<TriggerRecorder>()->onEnter = [this](Collider& other) { rt.destroy(other.gameObject()); };
    step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Gate enter Hair"}));
}

// A pickup that switches itself off when the body reaches it must not also be reached by the
// hair that touched it in the same step (it would pay twice).
TEST_F(PhysicsTest, PairSwitchedOffEarlierInTheStepDoesNotStart) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> switchOff;
        std::vector<std::string> expected;
    };
    // The contact that is already being reported still reaches the player, unless the pickup was
    // destroyed. Switching off the object leaves only the player to hear the exit; disabling just
    // the collider leaves the pickup active, so both hear it. The hair gets no event in any case.
    const Case cases[] = {
        {"pickup deactivates itself",
         [](GameObject& o) { o.setActive(false); },
         {"Pickup enter Player", "Player enter Pickup", "Player exit Pickup"}},
        {"pickup disables its collider",
         [](GameObject& o) { o.getComponent<SphereCollider>()->setEnabled(false); },
         {"Pickup enter Player", "Player enter Pickup", "Pickup exit Player", "Player exit Pickup"}},
        {"pickup destroys itself", [this](GameObject& o) { rt.destroy(o); }, {"Pickup enter Player"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        events.clear();
        GameObject& pickup = withRecorder(object("Pickup"));
        pickup.addComponent<SphereCollider>()->isTrigger = true;
        // Everything stands at the origin, so both bodies reach the pickup in the same step. The
        // player is created first, which puts its contact ahead of the hair's. The two also
        // overlap each other, but neither is a trigger.
        for (const char* name : {"Player", "Hair"}) {
            GameObject& o = withRecorder(object(name));
            o.addComponent<SphereCollider>();
            o.addComponent<Rigidbody>()->isKinematic = true;
        }
        // Captures the case and the pickup by reference; both live until the end of this pass of
        // the loop, and the callback is called only during the steps below.
        pickup.getComponent<TriggerRecorder>()->onEnter = [&](Collider&) { c.switchOff(pickup); };
        step(3);
        EXPECT_EQ(events, c.expected);
    }
}

// Of a row of pickups the body reaches in one step, the ones that switch off never start with the
// hair; the one that stays does, and only the others' exits follow.
TEST_F(PhysicsTest, PickupsSwitchedOffInOneStepDropOnlyTheirOwnContacts) {
    std::vector<GameObject*> pickups;
    for (const char* name : {"A", "B", "C"}) {
        GameObject& p = withRecorder(object(name));
        p.addComponent<SphereCollider>()->isTrigger = true;
        pickups.push_back(&p);
    }
    for (const char* name : {"Player", "Hair"}) {
        GameObject& o = withRecorder(object(name));
        o.addComponent<SphereCollider>();
        o.addComponent<Rigidbody>()->isKinematic = true;
    }
    for (GameObject* p : {pickups[0], pickups[2]})
        p->getComponent<TriggerRecorder>()->onEnter = [p](Collider&) { p->setActive(false); };
    step(3);
    // The contacts are grouped by pickup in creation order, and B, which stays on, meets both
    // bodies. A and C are inactive by the time their contacts end, so only the player hears those
    // exits.
    EXPECT_EQ(events, (std::vector<std::string>{"A enter Player", "Player enter A", "B enter Player", "Player enter B",
                                                "B enter Hair", "Hair enter B", "C enter Player", "Player enter C",
                                                "Player exit A", "Player exit C"}));
}

// Trigger events pass over the components whose type lacks the hook; every other one hears them,
// a hook inherited from a base included.
TEST_F(PhysicsTest, EachComponentHearsTheTriggerHooksItsTypeHas) {
    GameObject& gate = object("Gate");
    gate.addComponent<BoxCollider>()->isTrigger = true;
    // Generic because the listener types have no common base that holds both members.
    auto listen = [this](auto listener, const char* label) {
        listener->events = &events;
        listener->label = label;
    };
    // The exit listener is added first but is absent from the enter events. The other two hear the
    // enter in the order they were added.
    listen(gate.addComponent<ExitListener>(), "exit only");
    listen(gate.addComponent<InheritedEnterListener>(), "inherited");
    listen(gate.addComponent<EnterListener>(), "enter only");
    GameObject& hair = object("Hair");
    hair.addComponent<SphereCollider>();
    hair.addComponent<Rigidbody>()->isKinematic = true;
    step();
    hair.transform().setPosition({0, 0, 5});
    step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"inherited enter Hair", "enter only enter Hair", "exit only exit Hair"}));
}

TEST_F(PhysicsTest, DispatchFollowsCreationOrderWithExitsFirst) {
    GameObject& a = withRecorder(object("A"));
    a.addComponent<BoxCollider>()->isTrigger = true;
    GameObject& hair = withRecorder(object("Hair"));
    // The sphere reaches z = 0.4 and the box of C begins at z = 0.1, so the hair overlaps A and C
    // at once. A and C overlap as well, but neither has a body, so they raise no events.
    hair.addComponent<SphereCollider>()->setRadius(0.4f);
    auto b = hair.addComponent<Rigidbody>();
    b->isKinematic = true;
    GameObject& c = withRecorder(object("C"));
    c.transform().setPosition({0, 0, 0.6f});
    c.addComponent<BoxCollider>()->isTrigger = true;
    GameObject& far = withRecorder(object("Far"));
    far.transform().setPosition({0, 0, 3});
    far.addComponent<BoxCollider>()->isTrigger = true;
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"A enter Hair", "Hair enter A", "Hair enter C", "C enter Hair"}));
    events.clear();
    // One move ends two overlaps and starts a third. In each pair the object created first hears
    // first, and the exits come before the new enter.
    hair.transform().setPosition({0, 0, 3});
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"A exit Hair", "Hair exit A", "Hair exit C", "C exit Hair",
                                                "Hair enter Far", "Far enter Hair"}));
}

TEST_F(PhysicsTest, SweepAgreesWithTestingEveryPair) {
    auto& world = rt.service<PhysicsWorld>();
    std::vector<Ref<Rigidbody>> bodies;
    for (int i = 0; i < 400; ++i) {
        GameObject& o = object("C" + std::to_string(i));
        o.transform().setPosition(
            {rt.random().range(-3.0f, 3.0f), rt.random().range(-1.0f, 1.0f), rt.random().range(0.0f, 60.0f)});
        o.transform().setEulerAngles({0, rt.random().range(0.0f, 90.0f), 0});
        Ref<Collider> c;
        // Shape repeats every 3 objects and the trigger flag every 2, so within 6 objects each
        // shape occurs both with and without the flag.
        switch (i % 3) {
            case 0: c = o.addComponent<BoxCollider>(); break;
            case 1: c = o.addComponent<SphereCollider>(); break;
            default: c = o.addComponent<CapsuleCollider>(); break;
        }
        c->isTrigger = i % 2 == 0;
        // Gives 20 of the 400 objects a body. The rest stay static, so many overlapping pairs have
        // no body and must be left out by both searches alike.
        if (i % 20 == 0) {
            auto b = o.addComponent<Rigidbody>();
            b->velocity = {0, 0, 6};
            bodies.push_back(b);
        }
    }
    for (int frame = 0; frame < 5; ++frame) {
        // Calls the world directly instead of step(), so the two searches see the same positions.
        // The bodies advance 6 * 0.1 = 0.6 units per frame, which changes the set of pairs between
        // comparisons.
        world.integrate(0.1f);
        auto sweep = world.findPairs();
        auto brute = world.findPairsBruteForce();
        // Two empty results would agree without proving anything.
        ASSERT_FALSE(brute.empty());
        EXPECT_EQ(sweep, brute) << "frame " << frame;
    }
}

TEST_F(PhysicsTest, BodiesMoveByTheirVelocity) {
    GameObject& moving = object("Moving");
    auto b = moving.addComponent<Rigidbody>();
    b->velocity = {0, 0, 6};
    // Ten steps at 6 units per second cover 1 unit, so one step lasts 1/60 of a second.
    step(10);
    EXPECT_NEAR(moving.transform().position().z, 1.0f, 1e-4f);
    b->addForce({0, 0, 6});   // velocity change: mass plays no part
    EXPECT_EQ(b->velocity, Vector3(0, 0, 12));
    // A kinematic body keeps its velocity but is not moved by it, so the object stays at z = 1
    // despite a velocity of 12.
    b->isKinematic = true;
    step(10);
    EXPECT_NEAR(moving.transform().position().z, 1.0f, 1e-4f);

    GameObject& falling = object("Falling");
    auto f = falling.addComponent<Rigidbody>();
    f->useGravity = true;
    // Sixty steps make one second, after which the speed gained equals the gravity constant
    // itself.
    step(60);
    EXPECT_NEAR(f->velocity.y, PhysicsWorld::GRAVITY.y, 1e-3f);
}

TEST_F(PhysicsTest, RegisteredTypesReadTheirFields) {
    registerPhysicsTypes(rt.registry());
    for (auto [type, fields] :
         {std::pair<const char*, std::vector<const char*>>{"BoxCollider", {"center", "size", "isTrigger"}},
          {"SphereCollider", {"center", "radius", "isTrigger"}},
          {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger"}},
          {"Rigidbody", {"isKinematic", "detectCollisions", "useGravity"}}}) {
        const TypeInfo* info = rt.registry().find(type);
        // Ends the test here if the type is missing, because info is dereferenced in the loop
        // below.
        ASSERT_NE(info, nullptr) << type;
        for (const char* f : fields) EXPECT_NE(info->field(f), nullptr) << type << "." << f;
    }
    auto capsule = std::make_unique<CapsuleCollider>();
    ReadContext ctx;
    rt.registry().find("CapsuleCollider")->field("direction")->read(*capsule, Json(2), ctx);
    EXPECT_EQ(capsule->direction(), 2);
}

}  // namespace
}  // namespace velmora::test
