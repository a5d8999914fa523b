// The frame loop calls update and lateUpdate on exactly the components whose type has them, and
// components of every size live in their own memory.
#include "support/Fixture.h"

#include <cstdint>
#include <vector>

#include "platform/core/TypeRegistry.h"

using namespace velmora;
using namespace velmora::test;

namespace {

struct Calls {
    int updates = 0;
    int lates = 0;
};

class OnlyLate : public Component {
public:
    Calls calls;
    void lateUpdate() override { ++calls.lates; }
};

class Base : public Component {
public:
    Calls calls;
    void update() override { ++calls.updates; }
};
// Inherits update from Base and adds lateUpdate.
class Derived : public Base {
public:
    void lateUpdate() override { ++calls.lates; }
};

// Hooks that are not public cannot be seen from outside: they must still run.
class Hidden : public Component {
public:
    Calls calls;

private:
    void update() override { ++calls.updates; }
    void lateUpdate() override { ++calls.lates; }
};

using FrameHooksTest = RuntimeTest;

TEST_F(FrameHooksTest, EachHookRunsWhereTheTypeHasIt) {
    auto onlyLate = object("A").addComponent<OnlyLate>();
    auto derived = object("B").addComponent<Derived>();
    auto hidden = object("C").addComponent<Hidden>();
    // Made through the registry, as scene files and copies make them.
    rt.registry().addComponent<Derived>("Derived");
    GameObject& d = object("D");
    ComponentPtr made = rt.registry().find("Derived")->createComponent(d.componentPool());
    auto& fromRegistry = static_cast<Derived&>(d.attach(std::move(made)));
    step(3);
    EXPECT_EQ(onlyLate->calls.updates, 0);
    EXPECT_EQ(onlyLate->calls.lates, 3);
    EXPECT_EQ(derived->calls.updates, 3);
    EXPECT_EQ(derived->calls.lates, 3);
    EXPECT_EQ(hidden->calls.updates, 3);
    EXPECT_EQ(hidden->calls.lates, 3);
    EXPECT_EQ(fromRegistry.calls.updates, 3);
    EXPECT_EQ(fromRegistry.calls.lates, 3);

    // Switched off and on again: still no update before start has run, the same hooks after.
    derived->setEnabled(false);
    step();
    derived->setEnabled(true);
    step();
    EXPECT_EQ(derived->calls.updates, 4);
}

template <size_t N>
class Sized : public Component {
public:
    unsigned char bytes[N] = {};
};
class alignas(64) Aligned : public Component {
public:
    unsigned char bytes[40] = {};
};

TEST_F(FrameHooksTest, ComponentsOfEverySizeKeepTheirOwnMemory) {
    struct Made {
        Ref<Component> component;
        unsigned char* bytes;
        size_t size;
        unsigned char mark;
    };
    std::vector<Made> made;
    auto add = [&](GameObject&, auto ref, unsigned char mark) {
        for (auto& b : ref->bytes) b = mark;
        made.push_back({ref, ref->bytes, sizeof(ref->bytes), mark});
    };
    for (int round = 0; round < 2; ++round) {
        made.clear();
        std::vector<GameObject*> objects;
        for (int i = 0; i < 300; ++i) {
            GameObject& o = object("O");
            objects.push_back(&o);
            const auto mark = static_cast<unsigned char>(i);
            switch (i % 4) {
                case 0: add(o, o.addComponent<Sized<4>>(), mark); break;
                case 1: add(o, o.addComponent<Sized<200>>(), mark); break;
                case 2: add(o, o.addComponent<Sized<2000>>(), mark); break;
                default: {
                    auto a = o.addComponent<Aligned>();
                    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.get()) % 64, 0u);
                    add(o, a, mark);
                }
            }
        }
        for (const Made& m : made)
            for (size_t b = 0; b < m.size; ++b) ASSERT_EQ(m.bytes[b], m.mark) << "one component wrote over another";
        // The second round reuses the memory the first one freed.
        for (GameObject* o : objects) rt.destroy(*o);
        step();
    }
}

}  // namespace
