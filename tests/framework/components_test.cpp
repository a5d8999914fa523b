/*
 * Checks the shared helpers and scene components: range mapping, shuffling, animator lookup,
 * routine stopping, blend shapes, camera switching, ray fans, scene persistence and the ragdoll.
 * The plain Tools tests call static functions on local arrays, while the fixture tests build
 * objects in the runtime `rt` and read the results back from the engine components. Where timing
 * matters, nothing happens until the test calls step(), so what is asserted before and after a
 * step differs. Registered fields are reached by name through the type registry, which makes the
 * field names part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "framework/components/BlendShape.h"
#include "framework/components/CameraController.h"
#include "framework/components/Markers.h"
#include "framework/components/RagDoll.h"
#include "framework/components/Tools.h"
#include "support/GameFixture.h"

using namespace RoruzaVIRovudarodizor;
using velmora::GameObject;
using velmora::Ref;
using velmora::Vector3;

namespace {

using SharedComponentsTest = velmora::test::GameTest;

// The result is out.x plus the fraction of the input range times the output span, with nothing cut
// off at either end. For 15 in 0..10 the fraction is 1.5, giving 100 + 1.5 * 100 = 250; for -10 it
// is -1, giving 0. A reversed input range works too: 2.5 in 10..0 is -7.5 / -10 = 0.75.
TEST(ToolsMap, IsLinearWithoutClamping) {
    struct Case {
        velmora::Vector2 in, out;
        float x, expected;
    };
    for (Case c : {Case{{0, 10}, {100, 200}, 15, 250}, Case{{0, 10}, {100, 200}, 5, 150},
                   Case{{10, 0}, {0, 1}, 2.5f, 0.75f}, Case{{0, 10}, {100, 200}, -10, 0}}) {
        EXPECT_FLOAT_EQ(Tools::Map(c.in, c.out, c.x), c.expected) << c.x;
    }
    // An input range of zero width divides by zero, so the result is not finite; callers must keep
    // the two input ends apart.
    EXPECT_FALSE(std::isfinite(Tools::Map({3, 3}, {0, 1}, 5)));
}

TEST(ToolsShuffle, KeepsEveryElementOnceAndLeavesShortArraysAlone) {
    std::vector<int> values(50);
    std::iota(values.begin(), values.end(), 0);
    std::vector<int> shuffled = values;
    Tools::Shuffle(std::span(shuffled));
    // Sorting a copy and comparing it with 0..49 catches both a lost and a doubled element,
    // whatever order the shuffle gave.
    std::vector<int> sorted = shuffled;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, values);

    // Arrays of one and zero elements have no pair to swap, so they must come back unchanged and
    // without an out-of-range access.
    std::vector<std::string> one{"only"}, none;
    Tools::Shuffle(std::span(one));
    Tools::Shuffle(std::span(none));
    EXPECT_EQ(one, std::vector<std::string>{"only"});
}

// A shuffle that left the order alone, or never moved some element, would still keep every element
// once. The generator is seeded from the clock, so the test asks only what any fair shuffle gives:
// over 400 shuffles of four, each element lands in each place (a fair one misses with odds ~1e-49).
TEST(ToolsShuffle, MovesEveryElementToEveryPlace) {
    // Indexed as [value][place]; a cell left at zero is an element that was not once seen in that
    // place.
    int seen[4][4] = {};
    for (int round = 0; round < 400; ++round) {
        std::vector<int> values{0, 1, 2, 3};
        Tools::Shuffle(std::span(values));
        for (int place = 0; place < 4; ++place) ++seen[values[place]][place];
    }
    for (int value = 0; value < 4; ++value)
        for (int place = 0; place < 4; ++place)
            EXPECT_GT(seen[value][place], 0) << value << " never lands in place " << place;
}

// The clock seed goes through the runtime: a replay that supplies the recorded seed gets the
// recorded order, and every seed taken is announced to the recorder.
TEST_F(SharedComponentsTest, ShuffleTakesItsClockSeedFromTheRuntime) {
    auto& seeds = rt.service<velmora::ClockSeeds>();
    std::vector<uint64_t> taken;
    // The listener is added before the first shuffle, so the list holds the seeds of the whole
    // test in order.
    seeds.taken.add([&](uint64_t seed) { taken.push_back(seed); });
    std::vector<int> values(40);
    std::iota(values.begin(), values.end(), 0);
    // Supplies one seed and uses it up in one shuffle. Each call starts from a fresh copy of the
    // same values, so a difference between two results can come from the seed alone.
    auto shuffledWith = [&](uint64_t seed) {
        seeds.supply(seed);
        std::vector<int> v = values;
        Tools::Shuffle(std::span(v));
        return v;
    };
    // The three declarators are initialised from left to right, which fixes the announced order as
    // 42, 42, 43.
    const std::vector<int> first = shuffledWith(42), again = shuffledWith(42), other = shuffledWith(43);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(seeds.clockReadings(), 0);
    std::vector<int> v = values;
    Tools::Shuffle(std::span(v));
    EXPECT_EQ(seeds.clockReadings(), 1) << "nothing supplied: the clock is read";
    // Three supplied seeds and one from the clock. The size must hold before going on, because the
    // next check steps three elements into the list; the fourth seed is left out of it, as its
    // value changes from run to run.
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(std::vector<uint64_t>(taken.begin(), taken.begin() + 3), (std::vector<uint64_t>{42, 42, 43}));
    EXPECT_EQ(seeds.suppliedLeft(), 0u);
}

TEST_F(SharedComponentsTest, HasParameterMatchesExactNames) {
    auto animator = object("Hero").addComponent<velmora::Animator>();
    // Registering the type makes its description available, so that the test can fill the
    // parameter list from JSON by field name instead of through a setter.
    rt.registry().addComponent<velmora::Animator>("Animator");
    const velmora::TypeInfo* info = rt.registry().find<velmora::Animator>();
    velmora::ReadContext ctx;
    info->field("parameters")->read(*animator, velmora::Json::parse(R"([{"name":"Run","type":"Bool"}])"), ctx);
    EXPECT_TRUE(Tools::HasParameter(*animator, "Run"));
    EXPECT_FALSE(Tools::HasParameter(*animator, "run"));
    EXPECT_FALSE(Tools::HasParameter(*animator, ""));
}

// Counts one blink per resume and has no exit of its own, so the count stands still only once
// something stops the routine.
struct Blinker : velmora::Component {
    int blinks = 0;
    velmora::Routine blink() {
        for (;;) {
            ++blinks;
            co_await velmora::nextFrame();
        }
    }
};

TEST_F(SharedComponentsTest, StopRoutineStopsAndClearsTheHandle) {
    auto b = object("Blinker").addComponent<Blinker>();
    velmora::RoutineHandle handle = b->startRoutine(b->blink());
    step(2);
    Tools::StopRoutine(handle, *b);
    EXPECT_EQ(handle, velmora::RoutineHandle());
    // The count is taken after the stop, so the check holds however many blinks the first two
    // steps gave: a routine still running would raise it in the next three.
    const int blinks = b->blinks;
    step(3);
    EXPECT_EQ(b->blinks, blinks);
    Tools::StopRoutine(handle, *b);  // an unset handle is left alone
}

// Sets up a renderer whose mesh has "Curl" at index 0 and "Thin" at index 1, next to a BlendShape
// bound to a shape by name. The name under test sits at index 1, so code that fell back to the
// first shape would be noticed.
class BlendShapeTest : public SharedComponentsTest {
protected:
    Ref<BlendShape> make(const std::string& shapeName) {
        // Object, mesh and shape name are all in place before the batch ends. The name has to be
        // there by the time the component looks it up in the mesh.
        rt.beginBatch();
        GameObject& o = object("Braid");
        renderer = o.addComponent<velmora::SkinnedMeshRenderer>();
        renderer->setSharedMesh(std::make_shared<velmora::Mesh>("Braid", std::vector<std::string>{"Curl", "Thin"}));
        Ref<BlendShape> b = o.addComponent<BlendShape>();
        velmora::ReadContext ctx;
        rt.registry().find("BlendShape")->field("_blendShapeName")->read(*b, shapeName, ctx);
        rt.endBatch();
        return b;
    }
    Ref<velmora::SkinnedMeshRenderer> renderer;
};

TEST_F(BlendShapeTest, ClampsStoresAndAppliesToTheNamedShape) {
    Ref<BlendShape> b = make("Thin");
    // A weight set on the renderer beforehand shows that the component keeps its own value rather
    // than reading the mesh's.
    renderer->setBlendShapeWeight(1, 40);
    EXPECT_EQ(b->GetValue(), 0) << "starts at 0 whatever the mesh carries";

    struct Step {
        const char* op;
        float amount, expected;
    };
    // The steps run on one component, so each starts from the value left by the one before. 150 is
    // held at 100, 10 - 30 stops at 0, 0 + 45 gives 45, and 0 + 120 stops at 100.
    for (Step s : {Step{"set", 150, 100}, Step{"set", 10, 10}, Step{"decrease", 30, 0}, Step{"increase", 45, 45},
                   Step{"set", -5, 0}, Step{"increase", 120, 100}}) {
        std::string op = s.op;
        if (op == "set") b->SetValue(s.amount);
        else if (op == "increase") b->IncreaseValue(s.amount);
        else b->DecreaseValue(s.amount);
        EXPECT_EQ(b->GetValue(), s.expected) << op << " " << s.amount;
        EXPECT_EQ(renderer->getBlendShapeWeight(1), s.expected) << op << " " << s.amount;
        // The neighbouring shape must stay untouched while the named one moves.
        EXPECT_EQ(renderer->getBlendShapeWeight(0), 0);
    }
}

// A name the mesh lacks must not stop the component from storing its value; it merely has no shape
// to pass the value on to.
TEST_F(BlendShapeTest, UnknownShapeKeepsTheValueWithOneWarning) {
    Ref<BlendShape> b = make("Wide");
    b->SetValue(30);
    EXPECT_EQ(b->GetValue(), 30);
    EXPECT_EQ(warnings("'Wide'"), 1);
    EXPECT_EQ(errors(), 0) << "nothing is applied at index -1";
}

// Each successful switch hands the new camera the next number, starting at 101, so the latest one
// outranks those before it without their priorities being lowered.
TEST_F(SharedComponentsTest, CameraPrioritiesClimbWithEverySwitch) {
    auto first = object("A").addComponent<velmora::VirtualCamera>();
    auto second = object("B").addComponent<velmora::VirtualCamera>();
    GameObject& target = object("Target");
    CameraController& cameras = CameraController::Instance();
    EXPECT_EQ(&cameras, &CameraController::Instance());
    EXPECT_FALSE(cameras.CurrentCamera());

    cameras.ChangeCameraTo(first, Ref<velmora::Transform>(&target.transform()));
    EXPECT_EQ(first->priority(), 101);
    EXPECT_EQ(first->lookAt().get(), &target.transform());
    // Without a second argument the camera is left with no look-at target.
    cameras.ChangeCameraTo(second);
    EXPECT_EQ(second->priority(), 102);
    EXPECT_FALSE(second->lookAt());
    // Switching to the camera that is already current still takes a new number, 102 to 103.
    cameras.ChangeCameraTo(second);
    EXPECT_EQ(second->priority(), 103);
    EXPECT_EQ(cameras.CurrentCamera(), second);

    // The counter belongs to the controller and not to the current camera, so it goes on from 103
    // to 104 after that camera is gone.
    rt.destroy(second->gameObject());
    cameras.ChangeCameraTo(first);
    EXPECT_EQ(first->priority(), 104) << "a destroyed current camera does not reset the order";

    // An empty reference must be turned down before the counter or the current camera changes, or
    // the next real switch would skip a number or start from nothing.
    cameras.ChangeCameraTo({});
    EXPECT_EQ(warnings("the camera is none"), 1);
    EXPECT_EQ(cameras.CurrentCamera(), first) << "a missing camera changes nothing";
    EXPECT_EQ(first->priority(), 104);
}

TEST_F(SharedComponentsTest, RayDrawerComputesItsFan) {
    GameObject& o = object("Rays");
    o.transform().setPosition({1, 0, 0});
    auto d = o.addComponent<RayDrawer>();
    // The size is asserted first because the next lines index element 0.
    ASSERT_EQ(d->DrawRays().size(), 1u);
    EXPECT_EQ(d->DrawRays()[0].direction, (Vector3{0, 0, 100}));
    EXPECT_EQ(d->DrawRays()[0].color, velmora::Color::red());

    d->countOfRays = 3;
    // The shift becomes (0,1,0), and with distanceBetweenRays left at its default the starts lie 2
    // apart: y = 0, 2, 4 from the object's position. The ray direction is normalised as well and
    // then scaled by rayLenght, so (2,0,0) with length 10 gives (10,0,0).
    d->shiftDirection = {0, 5, 0};    // normalised before use
    d->rayDirection = {2, 0, 0};
    d->rayLenght = 10;
    auto rays = d->DrawRays();
    ASSERT_EQ(rays.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(rays[i].start, (Vector3{1, 2.0f * i, 0})) << i;
        EXPECT_EQ(rays[i].direction, (Vector3{10, 0, 0})) << i;
    }
    d->countOfRays = 0;
    EXPECT_TRUE(d->DrawRays().empty());
}

TEST_F(SharedComponentsTest, DoNotDestroySurvivesSceneLoadsWithItsHierarchy) {
    // The builder accepts any scene name and adds nothing, so whatever exists after the load was
    // carried over from before it.
    rt.setSceneBuilder([](const std::string&, velmora::Scene&, std::string&) { return true; });
    GameObject& root = object("Root");
    GameObject& child = object("Child", &root.transform());
    // The component sits on the child, yet the root must survive as well: keeping a child means
    // keeping the hierarchy above it.
    child.addComponent<DoNotDestroy>();
    GameObject& plain = object("Plain");
    // References turn false once their object is destroyed, so they can be tested after the load
    // where the plain C++ references could not.
    Ref<GameObject> rootRef(&root), childRef(&child), plainRef(&plain);
    rt.loadScene("Next");
    step();
    EXPECT_TRUE(rootRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(plainRef);
}

TEST_F(SharedComponentsTest, DesignerFieldsHaveTheirDefaultsAndNames) {
    auto v = object("Marker").addComponent<VisualPosition>();
    EXPECT_EQ(v->radius, 1);
    EXPECT_EQ(v->color, velmora::Color::red());
    const velmora::TypeInfo* rays = rt.registry().find("RayDrawer");
    ASSERT_NE(rays, nullptr);
    // These strings must match the registered names letter for letter, "rayLenght" included;
    // renaming one on one side makes field() return null.
    for (const char* f : {"rayDirection", "shiftDirection", "distanceBetweenRays", "countOfRays", "rayLenght", "color"})
        EXPECT_NE(rays->field(f), nullptr) << f;
}

}  // namespace

namespace {

TEST_F(SharedComponentsTest, RagDollSwitchesEveryCollectedPartTogether) {
    GameObject& body = object("Body");
    GameObject& arm = object("Arm", &body.transform());
    GameObject& hidden = object("Hidden", &body.transform());
    // Switched off before the RagDoll is added, so its body falls outside the set gathered at that
    // moment.
    hidden.setActive(false);
    std::vector<Ref<velmora::Rigidbody>> bodies{body.addComponent<velmora::Rigidbody>(),
                                                arm.addComponent<velmora::Rigidbody>()};
    std::vector<Ref<velmora::Collider>> colliders{body.addComponent<velmora::BoxCollider>(),
                                                  arm.addComponent<velmora::SphereCollider>()};
    Ref<velmora::Rigidbody> inactiveBody = hidden.addComponent<velmora::Rigidbody>();
    // Added last, because the parts are collected at creation: the bodies and colliders have to
    // exist by then.
    auto ragDoll = body.addComponent<RagDoll>();

    // Going off, on and off again covers both directions of the switch. An active ragdoll is
    // driven by physics, so kinematic is off while collision detection and colliders are on.
    for (bool active : {false, true, false}) {
        ragDoll->SetRagdollActive(active);
        for (auto& b : bodies) {
            EXPECT_EQ(b->isKinematic, !active) << b->name();
            EXPECT_EQ(b->detectCollisions, active) << b->name();
        }
        for (auto& c : colliders) EXPECT_EQ(c->enabled(), active) << c->name();
    }
    EXPECT_FALSE(inactiveBody->isKinematic) << "parts inactive at creation are not collected";

    // The two pushes add up in the velocity at once, without a step between them: (0,3,0) +
    // (1,0,0) = (1,3,0). The last switch left the bodies kinematic, and the velocity must change
    // even so.
    ragDoll->AddForce({0, 3, 0});
    ragDoll->AddForce({1, 0, 0});
    for (auto& b : bodies) EXPECT_EQ(b->velocity, (Vector3{1, 3, 0})) << b->name();
    EXPECT_EQ(inactiveBody->velocity, Vector3{});

    rt.destroy(arm);
    ragDoll->SetRagdollActive(true);  // a destroyed part is skipped
    // Only the first body is read here, because the second reference went empty with the arm.
    EXPECT_FALSE(bodies[0]->isKinematic);
}

}  // namespace
