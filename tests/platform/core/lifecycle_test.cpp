#include "support/Fixture.h"

#include <vector>

#include "platform/routine/RoutineScheduler.h"

using namespace velmora;
using namespace velmora::test;

namespace {

std::vector<std::string>* g_trace = nullptr;  // set by each test; the probes write into it

class Probe : public Component {
public:
    std::string tag = "p";
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void note(const char* what) {
        if (g_trace) g_trace->push_back(tag + "." + what);
    }
};

class LifecycleTest : public RuntimeTest {
protected:
    LifecycleTest() { g_trace = &trace; }
    ~LifecycleTest() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    auto& o = object("A");
    o.addComponent<Probe>();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "p.onEnable"}));
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "p.onEnable", "p.start", "p.update", "p.lateUpdate"}));
    trace.clear();
    rt.destroy(o);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.onDisable", "p.onDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    auto& parent = object("Parent");
    parent.setActive(false);
    auto& child = object("Child", &parent.transform());
    auto probe = child.addComponent<Probe>();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.awake", "p.onEnable"}));
    parent.setActive(false);
    EXPECT_EQ(trace.back(), "p.onDisable");
}

namespace {
// Activates another object from its own onEnable, as a panel that opens a sub-panel does.
class Opener : public Probe {
public:
    GameObject* other = nullptr;
    void onEnable() override {
        Probe::onEnable();
        if (other) other->setActive(true);
    }
};
}  // namespace

TEST_F(LifecycleTest, ActivationFromInsideOnEnableFinishesTheOuterActivation) {
    auto& outer = object("Outer");
    outer.setActive(false);
    auto& inner = object("Inner");
    inner.setActive(false);
    auto opener = object("First", &outer.transform()).addComponent<Opener>();
    opener->tag = "first";
    opener->other = &inner;
    auto next = object("Second", &outer.transform()).addComponent<Opener>();
    next->tag = "second";
    object("Deep", &inner.transform()).addComponent<Probe>()->tag = "deep";
    trace.clear();
    outer.setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"first.awake", "first.onEnable", "deep.awake", "deep.onEnable",
                                               "second.awake", "second.onEnable"}));
}

namespace {
// Switches another object on from its own onDisable, as a closing panel that restores another does.
class Reopener : public Probe {
public:
    GameObject* other = nullptr;
    void onDisable() override {
        Probe::onDisable();
        if (other) other->setActive(true);
    }
};
}  // namespace

// Root "a" with children "b" (and its child "c"), "d" switched off by itself, and "e".
TEST_F(LifecycleTest, SwitchingARootWalksItsActiveSubtreeDepthFirstAndLeavesWhatIsOffAlone) {
    auto& root = object("A");
    root.addComponent<Probe>()->tag = "a";
    auto& b = object("B", &root.transform());
    auto reopener = b.addComponent<Reopener>();
    reopener->tag = "b";
    object("C", &b.transform()).addComponent<Probe>()->tag = "c";
    auto& d = object("D", &root.transform());
    d.addComponent<Probe>()->tag = "d";
    object("D2", &d.transform()).addComponent<Probe>()->tag = "d2";
    object("E", &root.transform()).addComponent<Probe>()->tag = "e";
    d.setActive(false);
    trace.clear();
    root.setActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.onDisable", "b.onDisable", "c.onDisable", "e.onDisable"}));
    trace.clear();
    root.setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.onEnable", "b.onEnable", "c.onEnable", "e.onEnable"}));

    // "d" is switched on by "b" while its root goes off: it stays inactive, then wakes with the root.
    reopener->other = &d;
    trace.clear();
    root.setActive(false);
    EXPECT_TRUE(d.activeSelf());
    EXPECT_FALSE(d.activeInHierarchy());
    EXPECT_EQ(trace, (std::vector<std::string>{"a.onDisable", "b.onDisable", "c.onDisable", "e.onDisable"}));
    trace.clear();
    root.setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.onEnable", "b.onEnable", "c.onEnable", "d.onEnable", "d2.onEnable",
                                               "e.onEnable"}));
}

namespace {
// Destroys another object from its own onDisable or onEnable, as a pickup that clears its neighbour.
class Destroyer : public Probe {
public:
    GameObject* other = nullptr;
    void onDisable() override {
        Probe::onDisable();
        if (other) gameObject().runtime().destroy(*other);
    }
    void onEnable() override {
        Probe::onEnable();
        if (other) gameObject().runtime().destroy(*other);
    }
};
}  // namespace

// A hook of a switch that destroys an object the walk has not reached yet, or the object of the
// component being switched: what is destroyed hears onDestroy and onDisable once, from its
// destruction, and the walk passes it by; the rest of the walk goes on in order.
TEST_F(LifecycleTest, ObjectsDestroyedByAHookOfTheSameSwitchArePassedBy) {
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "on" : "off");
        rt.reset();
        auto& root = object("A");
        root.addComponent<Probe>()->tag = "a";
        auto& b = object("B", &root.transform());
        auto destroyer = b.addComponent<Destroyer>();
        destroyer->tag = "b";
        auto& c = object("C", &root.transform());
        c.addComponent<Probe>()->tag = "c";
        object("C2", &c.transform()).addComponent<Probe>()->tag = "c2";
        object("E", &root.transform()).addComponent<Probe>()->tag = "e";
        if (switchOn) root.setActive(false);
        destroyer->other = &c;
        trace.clear();
        root.setActive(switchOn);
        destroyer->other = nullptr;
        const std::string hook = switchOn ? ".onEnable" : ".onDisable";
        const std::vector<std::string> gone = switchOn ? std::vector<std::string>{"c.onDestroy", "c2.onDestroy"}
                                                       : std::vector<std::string>{"c.onDestroy", "c2.onDestroy",
                                                                                  "c.onDisable", "c2.onDisable"};
        std::vector<std::string> expected{"a" + hook, "b" + hook};
        expected.insert(expected.end(), gone.begin(), gone.end());
        expected.push_back("e" + hook);
        EXPECT_EQ(trace, expected);
        step();
        EXPECT_EQ(rt.activeScene().objectCount(), 3);
    }
}

TEST_F(LifecycleTest, DestroyClearsRefsAtOnceAndFreesAtEndOfTick) {
    auto& o = object("A");
    auto& c = object("B", &o.transform());
    Ref<GameObject> ro(&o), rc(&c);
    Ref<Probe> p = c.addComponent<Probe>();
    rt.destroy(o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(p);
    step();
    EXPECT_EQ(rt.activeScene().objectCount(), 0);
}

TEST_F(LifecycleTest, RefsReadNoneAcrossReset) {
    Ref<Probe> p = object("A").addComponent<Probe>();
    rt.reset();
    EXPECT_FALSE(p);
}

TEST_F(LifecycleTest, TransformWorldAndLocal) {
    auto& parent = object("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = object("C");
    child.transform().setPosition({10, 0, 2});
    child.transform().setParent(&parent.transform(), true);
    Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 2, 1e-4);
    Vector3 lp = child.transform().localPosition();
    EXPECT_NEAR(lp.x, -1, 1e-4);  // forward of the parent is +X; +Z world is to its left
    EXPECT_NEAR(lp.z, 0, 1e-4);
    child.transform().setParent(nullptr, false);
    EXPECT_NEAR(child.transform().position().x, -1, 1e-4);
}

TEST_F(LifecycleTest, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 in, out;
    };
    for (const Case& c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{30, 45, 60}, {30, 45, 60}},
                          Case{{-10, 0, 0}, {350, 0, 0}}, Case{{0, 0, 360}, {0, 0, 0}}}) {
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3) << c.in.x;
        EXPECT_NEAR(e.y, c.out.y, 1e-3) << c.in.y;
        EXPECT_NEAR(e.z, c.out.z, 1e-3) << c.in.z;
    }
}
