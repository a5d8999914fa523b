#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "support/Fixture.h"

namespace velmora::test {
namespace {

// Distance from a segment to a box by a golden-section search along the segment: the numeric
// answer the closed form replaced, kept as the reference it must agree with.
float searchedSegmentBoxSqr(Vector3 a, Vector3 b, const WorldShape& box) {
    auto at = [&](float t) {
        Vector3 local = box.rotation.inverse() * (a + (b - a) * t - box.center);
        Vector3 h = box.halfExtents;
        Vector3 c{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z)};
        return (local - c).sqrLength();
    };
    constexpr float G = 0.6180339887f;
    float lo = 0, hi = 1, x1 = hi - G, x2 = lo + G, f1 = at(x1), f2 = at(x2);
    while (hi - lo > 1e-6f) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - G * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + G * (hi - lo);
            f2 = at(x2);
        }
    }
    return std::min({f1, f2, at(0), at(1)});
}

// A capsule against a box over a table of seeded poses, some far, many near touching: the
// closed form decides as the search does wherever the search's answer is clear of the edge.
TEST(ShapeTest, CapsuleAgainstBoxAgreesWithTheSearchedDistance) {
    RandomSource random(3);
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        WorldShape box;
        box.kind = WorldShape::Kind::Box;
        box.center = {random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
        box.rotation = Quaternion::euler(random.range(0.0f, 360.0f), random.range(0.0f, 360.0f),
                                         random.range(0.0f, 360.0f));
        box.halfExtents = {random.range(0.1f, 1.5f), random.range(0.1f, 1.5f), random.range(0.1f, 1.5f)};
        WorldShape capsule;
        capsule.kind = WorldShape::Kind::Capsule;
        capsule.radius = random.range(0.05f, 0.8f);
        Vector3 mid{random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f)};
        Vector3 half = Quaternion::euler(random.range(0.0f, 360.0f), random.range(0.0f, 360.0f), 0) *
                       Vector3{0, random.range(0.0f, 2.0f), 0};
        capsule.segmentA = mid - half;
        capsule.segmentB = mid + half;
        float distance = std::sqrt(searchedSegmentBoxSqr(capsule.segmentA, capsule.segmentB, box));
        if (std::fabs(distance - capsule.radius) < 1e-3f) continue;   // on the edge: the search's own error decides
        bool expected = distance < capsule.radius;
        (expected ? overlapping : apart)++;
        ASSERT_EQ(shapesOverlap(capsule, box), expected) << "pose " << i << ", distance " << distance;
        ASSERT_EQ(shapesOverlap(box, capsule), expected) << "pose " << i;
    }
    EXPECT_GT(overlapping, 200);
    EXPECT_GT(apart, 200);
}

class PhysicsWorldTest : public RuntimeTest {
protected:
    struct Recorder : Component {
        std::vector<std::string>* events = nullptr;
        void onTriggerEnter(Collider& other) override { events->push_back(name() + " enter " + other.name()); }
        void onTriggerExit(Collider& other) override { events->push_back(name() + " exit " + other.name()); }
    };
    GameObject& sphere(const std::string& name, Vector3 at, bool trigger = true) {
        GameObject& o = object(name);
        o.addComponent<Recorder>()->events = &events;
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>()->isTrigger = trigger;
        return o;
    }
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// A collider made and destroyed between two steps leaves its slot to the next one made: that one
// rests once, so once it is gone too, nothing of it is tested again when a body passes.
TEST_F(PhysicsWorldTest, ASlotTakenAgainBeforeAStepRestsOnce) {
    GameObject& runner = sphere("Runner", {0, 0, -6});
    runner.addComponent<Rigidbody>()->isKinematic = true;
    step();
    rt.destroy(sphere("Gone", {0, 0, 0}));
    step();
    GameObject& kept = sphere("Kept", {0, 0, 3});
    rt.destroy(sphere("Brief", {0, 0, 0}));
    GameObject& again = sphere("Again", {0, 0, 0});
    step(40);   // both rest
    rt.destroy(again);
    step();
    for (int i = 0; i < 60; ++i) {
        runner.transform().setPosition({0, 0, -6 + 0.25f * static_cast<float>(i)});
        step();
    }
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Runner enter Kept", "Kept enter Runner", "Runner exit Kept",
                                                      "Kept exit Runner"}));
    EXPECT_TRUE(kept.activeInHierarchy());
}

// Pickups under a body that stands still, taken in one step: the kept pairs of those that left
// go (their colliders are freed), the one left keeps its contact, and a collider that takes a
// freed slot at once is met anew.
TEST_F(PhysicsWorldTest, CollidersLeavingAroundAStillBodyDropOnlyTheirOwnPairs) {
    GameObject& runner = sphere("Runner", {0, 0, 0});
    runner.addComponent<Rigidbody>()->isKinematic = true;
    std::vector<Ref<GameObject>> pickups;
    for (int i = 0; i < 6; ++i) pickups.emplace_back(&sphere("Pickup" + std::to_string(i), {0, 0, 0.1f * i}));
    step(40);   // all rest, and the pairs are kept from step to step
    EXPECT_EQ(takeEvents().size(), 12u);
    pickups[1]->setActive(false);
    rt.destroy(*pickups[2]);
    pickups[3]->getComponent<SphereCollider>()->setEnabled(false);
    rt.destroy(*pickups[4]);
    sphere("Late", {0, 0, 0.2f});
    step();
    auto seen = takeEvents();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Late enter Runner", "Pickup3 exit Runner", "Runner enter Late",
                                              "Runner exit Pickup1", "Runner exit Pickup3"}));
    step(3);
    EXPECT_TRUE(takeEvents().empty()) << "the pickups still there stay in contact";
    runner.transform().setPosition({0, 0, 20});
    step();
    seen = takeEvents();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Late exit Runner", "Pickup0 exit Runner", "Pickup5 exit Runner",
                                              "Runner exit Late", "Runner exit Pickup0", "Runner exit Pickup5"}));
}

// Colliders that stood still long enough to rest, then move, grow or gain a body: each change
// is seen in the step after it, as it was before any of them rested.
TEST_F(PhysicsWorldTest, RestingCollidersThatChangeAreSeenAtOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject& gate, GameObject& hair)> change;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"gate moved onto the hair",
         [](GameObject& g, GameObject&) { g.transform().setPosition({0, 0, 0.5f}); },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate's parent moved onto the hair",
         [this](GameObject& g, GameObject&) {
             GameObject& holder = object("Holder");
             g.transform().setParent(&holder.transform());
             holder.transform().setPosition({0, 0, -4.5f});
         },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate's grandparent turned it onto the hair",
         [this](GameObject& g, GameObject&) {
             GameObject& pivot = object("Pivot");
             GameObject& arm = object("Arm", &pivot.transform());
             g.transform().setParent(&arm.transform());
             step(40);
             pivot.transform().setEulerAngles({0, 180, 0});
             pivot.transform().setPosition({0, 0, 5.5f});
         },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate's parent shrank it onto the hair",
         [this](GameObject& g, GameObject&) {
             GameObject& holder = object("Holder");
             g.transform().setParent(&holder.transform());
             step(40);
             holder.transform().setLocalScale({0.1f, 0.1f, 0.1f});
         },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate put under a still parent without keeping its place",
         [this](GameObject& g, GameObject&) {
             GameObject& holder = object("Holder");
             holder.transform().setPosition({0, 0, -4.5f});
             step(40);
             g.transform().setParent(&holder.transform(), false);
         },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate's old parent moved, then its new one",
         [this](GameObject& g, GameObject&) {
             GameObject& old = object("Old");
             g.transform().setParent(&old.transform());
             step(40);
             GameObject& now = object("New");
             g.transform().setParent(&now.transform());
             step(40);
             old.transform().setPosition({0, 0, -4.5f});
             step(5);
             EXPECT_TRUE(events.empty());
             now.transform().setPosition({0, 0, -4.5f});
         },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate's centre set onto the hair",
         [](GameObject& g, GameObject&) { g.getComponent<SphereCollider>()->setCenter({0, 0, -4.5f}); },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"gate grew its radius",
         [](GameObject& g, GameObject&) { g.getComponent<SphereCollider>()->setRadius(4.6f); },
         {"Gate enter Hair", "Hair enter Gate"}},
        {"hair turned into a box reaching the gate",
         [](GameObject&, GameObject& h) {
             h.getComponent<SphereCollider>()->setEnabled(false);
             h.addComponent<BoxCollider>()->setSize({1, 1, 10});
         },
         {"Gate enter Hair", "Hair enter Gate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        events.clear();
        GameObject& gate = sphere("Gate", {0, 0, 5});
        GameObject& hair = sphere("Hair", {0, 0, 0});
        hair.addComponent<Rigidbody>()->isKinematic = true;
        step(40);   // long enough for both to come to rest
        ASSERT_TRUE(takeEvents().empty());
        c.change(gate, hair);
        step();
        EXPECT_EQ(takeEvents(), c.expected);
    }
}

// Pickups spinning in place beside a body: a sphere on its object's origin is the same shape at
// every turn, so the one touching the body keeps its contact and the far one never meets it; a
// sphere off its origin swings round, and so do a box and a capsule, and each is met while it
// reaches the body. A spinning sphere that also moves or grows is seen at once.
TEST_F(PhysicsWorldTest, SpinningPickupsKeepTheirContactsAndMeetWhatTheySwingInto) {
    struct Case {
        const char* name;
        std::function<void(GameObject& pickup)> shape;   // a pickup that starts clear of the body
        std::function<void(GameObject& pickup, int frame)> turn;
        std::vector<std::string> expected;
    };
    auto spin = [](GameObject& p, int frame) { p.transform().setEulerAngles({0, 7.0f * frame, 0}); };
    const std::vector<std::string> metOnce{"Body enter Pickup", "Pickup enter Body", "Body exit Pickup",
                                           "Pickup exit Body"};
    const Case cases[] = {
        {"centred sphere", [](GameObject&) {}, spin, {}},
        {"sphere off its origin", [](GameObject& p) { p.getComponent<SphereCollider>()->setCenter({0, 0, 4.5f}); },
         spin, metOnce},
        {"box",
         [](GameObject& p) {
             p.getComponent<SphereCollider>()->setEnabled(false);
             auto box = p.addComponent<BoxCollider>();
             box->isTrigger = true;
             box->setCenter({0, 0, 4.5f});
             box->setSize({0.5f, 0.5f, 0.5f});
         },
         spin, metOnce},
        {"capsule off its origin, lying across",
         [](GameObject& p) {
             p.getComponent<SphereCollider>()->setEnabled(false);
             auto capsule = p.addComponent<CapsuleCollider>();
             capsule->isTrigger = true;
             capsule->setCenter({0, 0, 4.5f});
             capsule->setDirection(0);
             capsule->setHeight(2);
             capsule->setRadius(0.3f);
         },
         spin, metOnce},
        {"centred sphere spun and carried onto the body",
         [](GameObject&) {},
         [](GameObject& p, int frame) {
             p.transform().setEulerAngles({0, 7.0f * frame, 0});
             if (frame == 30) p.transform().setPosition({0, 0, 0.8f});
         },
         {"Body enter Pickup", "Pickup enter Body"}},
        {"centred sphere spun and grown onto the body",
         [](GameObject&) {},
         [](GameObject& p, int frame) {
             p.transform().setEulerAngles({0, 7.0f * frame, 0});
             if (frame == 30) p.transform().setLocalScale({10, 10, 10});
         },
         {"Body enter Pickup", "Pickup enter Body"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.reset();
        events.clear();
        GameObject& body = sphere("Body", {0, 0, 0});
        body.addComponent<Rigidbody>()->isKinematic = true;
        GameObject& touching = sphere("Touching", {0, 0, 0.6f});
        GameObject& pickup = sphere("Pickup", {0, 0, 5});
        c.shape(pickup);
        step(40);   // all come to rest
        ASSERT_EQ(takeEvents(), (std::vector<std::string>{"Body enter Touching", "Touching enter Body"}));
        for (int frame = 1; frame <= 60; ++frame) {
            spin(touching, frame);
            c.turn(pickup, frame);
            step();
        }
        EXPECT_EQ(takeEvents(), c.expected);
    }
}

// Two colliders without a body never pair, however long they overlap; a body added to one, or
// one enabled onto a body, makes the pair at once.
TEST_F(PhysicsWorldTest, StillCollidersPairOnlyOnceABodyJoins) {
    GameObject& a = sphere("A", {0, 0, 0});
    GameObject& b = sphere("B", {0, 0, 0.5f}, false);
    step(40);
    EXPECT_TRUE(takeEvents().empty());
    a.addComponent<Rigidbody>()->isKinematic = true;
    step();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"A enter B", "B enter A"}));
    a.getComponent<Rigidbody>()->setEnabled(false);
    step(40);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"A exit B", "B exit A"}));
    b.getComponent<SphereCollider>()->setEnabled(false);
    a.getComponent<Rigidbody>()->setEnabled(true);
    step(40);
    EXPECT_TRUE(takeEvents().empty());
    b.getComponent<SphereCollider>()->setEnabled(true);
    step();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"A enter B", "B enter A"}));
}

// A runner passing a long row of still gates, some resting, some just made, some switched off
// and on again on the way: every step's pairs are those of testing every pair afresh.
TEST_F(PhysicsWorldTest, MovedAndStillCollidersAgreeWithTestingEveryPair) {
    auto& world = rt.service<PhysicsWorld>();
    GameObject& runner = sphere("Runner", {0, 0, -1});
    runner.getComponent<SphereCollider>()->setRadius(0.8f);
    runner.addComponent<Rigidbody>()->velocity = {0, 0, 3};
    std::vector<GameObject*> gates;
    for (int i = 0; i < 60; ++i) {
        GameObject& g = object("G" + std::to_string(i));
        g.transform().setPosition({(i % 3) * 0.6f - 0.6f, 0, i * 0.5f});
        g.transform().setEulerAngles({0, i * 17.0f, 0});
        if (i % 2) g.addComponent<BoxCollider>()->isTrigger = true;
        else g.addComponent<CapsuleCollider>()->setDirection(i % 3);
        gates.push_back(&g);
    }
    int compared = 0;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 45) gates[21]->getComponent<BoxCollider>()->setEnabled(false);
        if (frame == 50) gates[21]->getComponent<BoxCollider>()->setEnabled(true);
        if (frame % 25 == 0) {
            GameObject& late = object("Late");
            late.transform().setPosition({0, 0, frame * 0.05f + 2});
            late.addComponent<SphereCollider>()->isTrigger = true;
        }
        if (frame == 70) gates[40]->transform().setPosition({0, 0.3f, 19});
        world.integrate(0.05f);
        auto sweep = world.findPairs();
        auto brute = world.findPairsBruteForce();
        compared += static_cast<int>(brute.size());
        ASSERT_EQ(sweep, brute) << "frame " << frame;
    }
    EXPECT_GT(compared, 120);
}

}  // namespace
}  // namespace velmora::test
