/*
 * Covers copying of object trees, lookups by type and name, the move to the persistent scene and
 * hooks that throw, then the subscriber list of Event while it changes under a running invoke. The
 * copy tests set up Link components, call instantiate and compare what the copy points at with the
 * original tree. The event tests drive Listener methods and lambdas through one event and count
 * the calls, so the expected numbers depend on the order of add, remove and invoke. Objects come
 * from the fixture's runtime, and step() runs its frames.
 */
#include "support/Fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Holds one reference of each sort, a list of them and a plain value, all named in describe.
// awakeSawValue is left out of describe on purpose of the tests: a copy starts from the
// initialiser's -1 and not from what the template's own awake recorded.
class Link : public Component {
public:
    Ref<GameObject> other;
    Ref<Transform> where;
    Ref<Link> peer;
    std::vector<Ref<Transform>> points;
    int value = 0;
    // -1 means awake has not run; it has to differ from 0, the value a fresh Link would record.
    int awakeSawValue = -1;
    void awake() override { awakeSawValue = value; }
    static void describe(Fields<Link>& f) {
        f("other", &Link::other)("where", &Link::where)("peer", &Link::peer)("points", &Link::points)("value",
                                                                                                      &Link::value);
    }
};

class ObjectsTest : public RuntimeTest {
protected:
    // Registers Link before a test body runs, so it is known by the time objects are made and
    // copied.
    ObjectsTest() { rt.registry().addComponent<Link>("Link"); }
};

}  // namespace

// A reference to something inside the copied tree must lead to its counterpart in the copy, while
// one that leads out of the tree must keep its target. Both directions are set up on the root and
// on the child.
TEST_F(ObjectsTest, InstantiateRemapsReferencesInsideTheCopy) {
    auto& outside = object("Outside");
    auto& root = object("Root");
    auto& child = object("Child", &root.transform());
    child.transform().setLocalPosition({1, 2, 3});
    auto rootLink = root.addComponent<Link>();
    auto childLink = child.addComponent<Link>();
    rootLink->other = &child;
    rootLink->where = &child.transform();
    rootLink->peer = childLink;
    // One target inside the tree and one outside, so each element of the list has to be judged by
    // itself.
    rootLink->points = {&child.transform(), &outside.transform()};
    // The original's awake has already run with value 0, so the 7 checked below can only come from
    // the copy's own awake, run after its fields were filled.
    rootLink->value = 7;
    childLink->other = &outside;

    GameObject& copy = rt.instantiate(root);
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyChild = copy.transform().child(0).gameObject();
    auto link = copy.getComponent<Link>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->other.get(), &copyChild);
    EXPECT_EQ(link->where.get(), &copyChild.transform());
    EXPECT_EQ(link->peer.get(), copyChild.getComponent<Link>().get());
    EXPECT_EQ(link->points[0].get(), &copyChild.transform());
    EXPECT_EQ(link->points[1].get(), &outside.transform());
    EXPECT_EQ(copyChild.getComponent<Link>()->other.get(), &outside);
    EXPECT_EQ(link->awakeSawValue, 7);  // fields are in place before awake
    EXPECT_EQ(copyChild.transform().localPosition(), (Vector3{1, 2, 3}));
}

TEST_F(ObjectsTest, InstantiateUnderParentKeepsLocalOrWorldPlacement) {
    auto& tpl = object("Template");
    tpl.transform().setPosition({5, 0, 0});
    auto& parent = object("Parent");
    parent.transform().setPosition({0, 10, 0});
    // With false the template's (5, 0, 0) is taken as local to a parent at (0, 10, 0), which gives
    // (5, 10, 0) in the world.
    GameObject& local = rt.instantiate(tpl, &parent.transform(), false);
    EXPECT_EQ(local.transform().position(), (Vector3{5, 10, 0}));
    // With true the world position stays (5, 0, 0), so the offset from the parent has to become
    // (5, -10, 0).
    GameObject& world = rt.instantiate(tpl, &parent.transform(), true);
    EXPECT_EQ(world.transform().position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(world.transform().parent(), &parent.transform());
}

// The template wakes while active and records 0; its copy still reads -1, which shows that awake
// waits for the copy's first activation.
TEST_F(ObjectsTest, InactiveTemplateCopiesStayInactive) {
    auto& tpl = object("Template");
    tpl.addComponent<Link>();
    tpl.setActive(false);
    GameObject& copy = rt.instantiate(tpl);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.getComponent<Link>()->awakeSawValue, -1);
    copy.setActive(true);
    EXPECT_EQ(copy.getComponent<Link>()->awakeSawValue, 0);
}

// Depth first, A1 comes before B although it lies deeper. Switching off A hides A1 too, so the
// same search then lands on B unless inactive objects are asked for.
TEST_F(ObjectsTest, LookupsFollowHierarchyOrderAndActiveFlags) {
    auto& root = object("Root");
    auto& a = object("A", &root.transform());
    auto& b = object("B", &root.transform());
    auto& a1 = object("A1", &a.transform());
    auto la1 = a1.addComponent<Link>();
    auto lb = b.addComponent<Link>();
    EXPECT_EQ(root.getComponentInChildren<Link>().get(), la1.get());
    EXPECT_EQ(root.getComponentsInChildren<Link>().size(), 2u);
    a.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Link>().get(), lb.get());
    EXPECT_EQ(root.getComponentInChildren<Link>(true).get(), la1.get());
    EXPECT_EQ(rt.findObjectOfType<Link>().get(), lb.get());
    EXPECT_EQ(rt.find("A1"), nullptr);
    EXPECT_EQ(rt.find("B"), &b);
}

TEST_F(ObjectsTest, DontDestroyOnLoadMovesTheWholeRoot) {
    auto& keep = object("Keep");
    auto& child = object("Child", &keep.transform());
    rt.dontDestroyOnLoad(child);  // the whole root goes
    EXPECT_EQ(keep.scene(), &rt.persistentScene());
    EXPECT_EQ(child.scene(), &rt.persistentScene());
    // Both objects made here have left the loaded scene, so a hit shows that the search covers the
    // persistent one.
    EXPECT_TRUE(rt.findObjectOfType<Transform>());
}

// The error count equals the frame count: a component that throws is called again in the next
// frame, and the other component misses no update.
TEST_F(ObjectsTest, HookErrorsAreLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void update() override { throw std::runtime_error("bad update"); }
    };
    struct Counter : Component {
        int n = 0;
        void update() override { ++n; }
    };
    object("F").addComponent<Faulty>();
    auto c = object("C").addComponent<Counter>();
    step(2);
    EXPECT_EQ(c->n, 2);
    EXPECT_EQ(errors("bad update"), 2);
}

// ---- events ----

namespace {
struct Listener : Component {
    int calls = 0;
    // Must be set before onValueRemovingSelf is subscribed and invoked, as that method uses it
    // without a null check.
    Event<int>* source = nullptr;
    void onValue(int) { ++calls; }
    void onValueRemovingSelf(int) {
        ++calls;
        source->remove(this, &Listener::onValueRemovingSelf);
    }
};
}  // namespace

// In the first invoke a, b and the lambda each run once. The lambda is then removed, so the second
// invoke reaches b and the subscriber added meanwhile: b counts 2 and lambdaCalls goes from 1 to
// 101.
TEST_F(ObjectsTest, EventsAddRemoveAndInvokeOverASnapshot) {
    Event<int> ev;
    EXPECT_TRUE(ev.empty());
    ev.invoke(1);  // nothing listens: nothing happens
    auto a = object("A").addComponent<Listener>();
    auto b = object("B").addComponent<Listener>();
    a->source = &ev;
    ev.add(a.get(), &Listener::onValueRemovingSelf);
    ev.add(b.get(), &Listener::onValue);
    int lambdaCalls = 0;
    // A lambda has no object and method to be matched by, so the token is the way to remove it.
    EventToken t = ev.add([&](int v) {
        lambdaCalls += v;
        ev.add([&](int) { lambdaCalls += 100; });  // added during invoke: not called this time
    });
    ev.invoke(1);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(lambdaCalls, 1);
    ev.remove(t);
    ev.invoke(1);
    EXPECT_EQ(a->calls, 1);  // removed itself
    EXPECT_EQ(b->calls, 2);
    EXPECT_EQ(lambdaCalls, 101);
    ev.remove(b.get(), &Listener::onValue);
    rt.destroy(b->gameObject());
    ev.invoke(1);
    // What is left is the subscriber that adds 100; a, b and the first lambda have all been
    // removed.
    EXPECT_EQ(ev.count(), 1);
}

TEST_F(ObjectsTest, EventSnapshotsHoldThroughRemovalNestingAndTheEventsOwnEnd) {
    // A subscriber removed by an earlier one still runs in that invoke; an invoke from inside a
    // subscriber runs over the list as it is then, and the outer one carries on over its own.
    Event<int> ev;
    std::vector<std::string> calls;
    // Captured by reference, because the first subscriber is added before the token it will remove
    // exists.
    EventToken second = 0;
    ev.add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Only the value 1 takes this branch; without the test the nested invoke(2) would invoke
        // again without end.
        if (v == 1) {
            ev.remove(second);
            ev.invoke(2);
        }
    });
    // A capture too big to sit inside the callable: a freed subscriber would show under the sanitizers.
    second = ev.add([&, tag = std::string(40, 'x')](int v) {
        calls.push_back("second " + std::to_string(v) + " " + tag.substr(0, 1));
    });
    // The outer list holds both subscribers. The first logs "first 1" and removes the second, the
    // nested invoke logs "first 2" over the shorter list, then the outer one still reaches the
    // second with 1.
    ev.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "second 1 x"}));
    calls.clear();
    ev.invoke(3);
    ev.invoke(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "first 4"}));

    // An event that a subscriber destroys finishes the invoke it is in.
    auto owned = std::make_unique<Event<int>>();
    int after = 0;
    // The event is destroyed while its own invoke is running, so the callables and the list being
    // walked must live until that invoke returns; the next subscriber still adds its 5.
    owned->add([&](int) { owned.reset(); });
    owned->add([&](int v) { after += v; });
    owned->invoke(5);
    EXPECT_FALSE(owned);
    EXPECT_EQ(after, 5);
}

TEST_F(ObjectsTest, EventsSkipSubscribersWhoseObjectIsGone) {
    Event<int> ev;
    auto a = object("A").addComponent<Listener>();
    Listener* raw = a.get();
    ev.add(raw, &Listener::onValue);
    rt.destroy(a->gameObject());
    // Destroying alone leaves the memory in place until the end of the tick. Without this step a
    // call into the listener could go unnoticed.
    step();  // freed now
    ev.invoke(3);
    SUCCEED();  // under the sanitizers a call into the freed listener would fail here
}
