// Each runtime makes its components in its own memory: copies and registry-made ones too, a
// component whose Component part is not at the start of the object is freed from its start, and
// a runtime destroyed beside another frees its pool while the other plays on.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Runtime.h"

namespace velmora {
namespace {

class Ticker : public Component {
public:
    int updates = 0;
    void update() override { ++updates; }
};

// Another polymorphic base first: the Component part sits past the start of the object.
class Labelled {
public:
    virtual ~Labelled() = default;
    int label = 3;
};
class LabelledTicker final : public Labelled, public Ticker {};

TEST(ComponentPoolTest, ARuntimesComponentsLiveInItsPoolUntilFreed) {
    Runtime rt;
    rt.log().setEcho(false);
    rt.registry().addComponent<Ticker>("Ticker");
    rt.registry().addComponent<LabelledTicker>("LabelledTicker");
    const size_t empty = rt.componentPool().liveCount();
    GameObject& a = rt.createObject("A");   // its transform is one block
    a.addComponent<Ticker>();
    a.addComponent<LabelledTicker>();
    EXPECT_EQ(rt.componentPool().liveCount(), empty + 3);
    GameObject& copy = rt.instantiate(a);
    EXPECT_EQ(rt.componentPool().liveCount(), empty + 6) << "a copy's components are the runtime's too";
    copy.attach(rt.registry().find("Ticker")->createComponent(copy.componentPool()));
    EXPECT_EQ(rt.componentPool().liveCount(), empty + 7);
    // Built outside any object: on the heap, and freed there by the object that takes it.
    copy.attach(std::make_unique<Ticker>());
    EXPECT_EQ(rt.componentPool().liveCount(), empty + 7);

    rt.destroy(a);
    rt.destroy(copy);
    rt.tick(1.0f / 60);
    EXPECT_EQ(rt.componentPool().liveCount(), empty);
}

TEST(TwoRuntimesTest, DestroyingOneFreesItsPoolWhileTheOtherPlaysOn) {
    auto first = std::make_unique<Runtime>();
    Runtime second;
    first->log().setEcho(false);
    second.log().setEcho(false);
    for (int i = 0; i < 500; ++i) {
        first->createObject("F").addComponent<LabelledTicker>();
        first->createObject("G").addComponent<Ticker>();
    }
    const size_t secondBefore = second.componentPool().liveCount();
    Ref<Ticker> kept = second.createObject("Kept").addComponent<LabelledTicker>();
    EXPECT_EQ(second.componentPool().liveCount(), secondBefore + 2) << "the first's components are not the second's";
    EXPECT_EQ(first->componentPool().liveCount(), 2000u);

    first->tick(1.0f / 60);
    first.reset();
    for (int i = 0; i < 3; ++i) second.tick(1.0f / 60);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->updates, 3);
    EXPECT_EQ(static_cast<LabelledTicker&>(*kept).label, 3);
    second.destroy(kept->gameObject());
    second.tick(1.0f / 60);
    EXPECT_EQ(second.componentPool().liveCount(), secondBefore);
}

}  // namespace
}  // namespace velmora
