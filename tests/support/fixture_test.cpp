/*
 * Checks the helpers that other tests rely on: a held joystick direction, hand-made trigger
 * contacts, scaled and real seconds, and loading a shipped scene. Small components on live objects
 * record what a frame or a contact delivers into lists owned by the test. The assertions then
 * compare those lists, or the growth of the frame counter, with exact values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "support/GameFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Writes "<object> enter|exit <other object>" into the test's list.
class ContactLog : public Component {
public:
    // The list belongs to the test and has to be set before the first contact, because both
    // handlers write through it.
    std::vector<std::string>* events = nullptr;
    void onTriggerEnter(Collider& other) override { events->push_back(name() + " enter " + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events->push_back(name() + " exit " + other.gameObject().name()); }

private:
    std::string name() const { return gameObject().name(); }
};

using DriverTest = GameTest;

}  // namespace

// The watcher is added after addJoystick has run its own frame, so its samples cover the drag
// alone.
TEST_F(DriverTest, JoystickDragHoldsTheDirectionForTheGivenFramesThenLetsGo) {
    Ref<Joystick> stick = addJoystick(100);
    std::vector<Vector2> seen;
    auto& watcher = object("Watcher");
    struct Watch : Component {
        Ref<Joystick> stick;
        std::vector<Vector2>* seen = nullptr;
        void update() override { seen->push_back(stick->direction()); }
    };
    auto w = watcher.addComponent<Watch>();
    w->stick = stick;
    w->seen = &seen;

    dragJoystick({0.6f, 0.8f}, 3);
    ASSERT_EQ(seen.size(), 5u) << "press frame, three held frames, release frame";
    EXPECT_EQ(seen[0], (Vector2{0, 0}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(seen[i].x, 0.6f, 1e-5) << "frame " << i;
        EXPECT_NEAR(seen[i].y, 0.8f, 1e-5) << "frame " << i;
    }
    EXPECT_EQ(seen[4], (Vector2{0, 0}));
    EXPECT_FALSE(stick->isHeld());
}

TEST_F(DriverTest, TriggerContactReachesBothSidesAndSkipsSwitchedOffComponents) {
    std::vector<std::string> events;
    auto& player = object("Player");
    player.addComponent<SphereCollider>();
    player.addComponent<ContactLog>()->events = &events;
    auto& coin = object("Coin");
    coin.addComponent<BoxCollider>()->isTrigger = true;
    coin.addComponent<ContactLog>()->events = &events;
    // This second log shares the list: if switched-off components heard contacts, it would hold
    // six lines instead of four.
    auto off = coin.addComponent<ContactLog>();
    off->events = &events;
    off->setEnabled(false);

    enterTrigger(player, coin);
    exitTrigger(player, coin);
    EXPECT_EQ(events, (std::vector<std::string>{"Player enter Coin", "Coin enter Player", "Player exit Coin",
                                                "Coin exit Player"}));
}

TEST_F(DriverTest, ScaledSecondsFollowTheTimeScale) {
    struct Case {
        float scale;
        double seconds;
        int frames;
    };
    // At 1/60 s a frame the count is seconds / scale * 60: 2 / 1 gives 120, 1 / 0.5 gives 120 and
    // 1 / 2 gives 30.
    for (const Case& c : {Case{1, 2, 120}, Case{0.5f, 1, 120}, Case{2, 1, 30}}) {
        SCOPED_TRACE(c.scale);
        rt.time().timeScale = c.scale;
        int before = Time::frameCount(rt);
        advanceScaled(c.seconds);
        EXPECT_EQ(Time::frameCount(rt) - before, c.frames);
    }
    rt.time().timeScale = 0.25f;
    int before = Time::frameCount(rt);
    advanceUnscaled(1);
    EXPECT_EQ(Time::frameCount(rt) - before, 60) << "real seconds ignore the scale";
}

TEST_F(DriverTest, ShippedBootSceneLoadsWithEveryTypeKnown) {
    EXPECT_TRUE(loadShippedScene("Boot")) << loadError();
    // loadNamedScene looks only for the "could not be loaded" error, so this count also catches
    // other errors logged on the way.
    EXPECT_EQ(errors(), 0);
}
