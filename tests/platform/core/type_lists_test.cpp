// The per-type lists behind findObjectsOfType and getComponent: they keep hierarchy order through
// every change, drop what is destroyed and answer for base classes and interfaces alike.
#include "support/Fixture.h"

#include <string>
#include <vector>

#include "platform/physics/Physics.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class Marker : public Component {};

// An interface that is not a component: a lookup must land on the interface part of the object.
class Tag {
public:
    virtual ~Tag() = default;
    int tagged = 7;
};
class TaggedMarker final : public Marker, public Tag {};

class TypeListsTest : public RuntimeTest {
protected:
    std::vector<std::string> markerOwners() {
        std::vector<std::string> names;
        for (auto& m : rt.findObjectsOfType<Marker>()) names.push_back(m->gameObject().name());
        return names;
    }
};

TEST_F(TypeListsTest, OrderFollowsTheHierarchyThroughReparentingScenesAndLateComponents) {
    auto& a = object("A");
    auto& b = object("B");
    auto& c = object("C");
    a.addComponent<Marker>();
    b.addComponent<Marker>();
    c.addComponent<Marker>();
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"A", "B", "C"}));

    a.transform().setParent(&c.transform(), false);   // A now comes below C
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"B", "C", "A"}));
    rt.dontDestroyOnLoad(b);                           // the persistent scene comes last
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"C", "A", "B"}));
    auto& d = object("D");                             // a new root of the loaded scene
    d.addComponent<Marker>();
    a.transform().setParent(nullptr, false);           // back to its own place among the roots
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"A", "C", "D", "B"}));
    c.addComponent<TaggedMarker>();                    // a second one on C comes after its first
    auto listed = rt.findObjectsOfType<Marker>();
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[1]->gameObject().name(), "C");
    EXPECT_EQ(listed[2]->gameObject().name(), "C");
    EXPECT_TRUE(listed[2]->as<Tag>());
}

TEST_F(TypeListsTest, DestroyedAndInactiveLeaveDisabledStay) {
    auto& a = object("A");
    auto& b = object("B");
    auto& c = object("C", &b.transform());
    a.addComponent<Marker>();
    Ref<Marker> onC = c.addComponent<Marker>();
    auto spare = object("Spare").addComponent<Marker>();
    EXPECT_EQ(markerOwners().size(), 3u);

    b.setActive(false);
    spare->setEnabled(false);   // a disabled component on an active object is still there
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"A", "Spare"}));
    b.setActive(true);
    rt.destroy(*spare);
    rt.destroy(a);
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"C"}));
    step();   // memory goes; the list holds nothing of it
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(rt.findObjectOfType<Marker>().get(), onC.get());
    rt.reset();
    EXPECT_TRUE(rt.findObjectsOfType<Marker>().empty());
    object("After").addComponent<Marker>();
    EXPECT_EQ(markerOwners(), (std::vector<std::string>{"After"}));
}

TEST_F(TypeListsTest, BaseClassesAndInterfacesAreFoundAtTheirOwnAddress) {
    auto& o = object("Gate");
    o.addComponent<BoxCollider>();
    auto tagged = o.addComponent<TaggedMarker>();
    EXPECT_TRUE(o.getComponent<Collider>());
    EXPECT_FALSE(o.getComponent<SphereCollider>());
    std::vector<Tag*> tags;
    rt.forEachObjectOfType<Tag>([&](Tag& t) {
        tags.push_back(&t);
        return true;
    });
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags.front(), static_cast<Tag*>(tagged.get()));
    EXPECT_EQ(tags.front()->tagged, 7);
    EXPECT_EQ(o.getComponent<Marker>().get(), tagged.get());
}

}  // namespace

namespace {

class Ticker final : public Component {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// The runtime made last is the current one; an object of the other still lives in its own world.
TEST(TwoRuntimesTest, ObjectsStayWithTheRuntimeThatMadeThem) {
    Runtime first;
    Runtime second;
    first.log().setEcho(false);
    second.log().setEcho(false);
    GameObject& a = first.createObject("A");
    Ref<Ticker> ticker = a.addComponent<Ticker>();
    second.createObject("B").addComponent<Ticker>();
    EXPECT_EQ(first.findObjectsOfType<Ticker>().size(), 1u);
    EXPECT_EQ(second.findObjectsOfType<Ticker>().size(), 1u);
    EXPECT_EQ(&a.runtime(), &first);

    second.tick(1.0f / 60);
    EXPECT_EQ(ticker->updates, 0);
    first.tick(1.0f / 60);
    EXPECT_EQ(ticker->updates, 1);
    a.setActive(false);
    first.tick(1.0f / 60);
    EXPECT_EQ(ticker->updates, 1);
    first.destroy(a);
    second.tick(1.0f / 60);
    first.tick(1.0f / 60);
    EXPECT_TRUE(first.findObjectsOfType<Ticker>().empty());
    EXPECT_EQ(second.findObjectsOfType<Ticker>().size(), 1u);
}

// Closing one game leaves the other current, so its accessors still find it before its next tick.
TEST(TwoRuntimesTest, DestroyingOneLeavesTheOtherCurrent) {
    Runtime kept;
    kept.tick(1.0f / 60);
    {
        Runtime closed;
    }
    ASSERT_TRUE(Runtime::hasCurrent());
    EXPECT_EQ(&Runtime::current(), &kept);
    kept.tick(1.0f / 60);
    {
        Runtime closedWhileCurrent;
        closedWhileCurrent.tick(1.0f / 60);
    }
    EXPECT_EQ(&Runtime::current(), &kept);
}

}  // namespace
