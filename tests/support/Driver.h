#pragma once
// Plays a runtime the way a player and the physics would: frames, touches, the joystick, trigger
// contacts, and reads of the store. Fixtures mix it in and say which runtime it drives.
//
//   tap({540, 300});                          // press and release, one frame each
//   press(); step(30); release();             // a half-second hold in the middle of the screen
//   dragJoystick({1, 0}, 10);                 // full right for ten frames, then let go
//   enterTrigger(player, coin);               // both sides get onTriggerEnter now
//   advanceScaled(2.0);                       // two seconds of game time at the current scale
//   expectSamples([&] { return scaleOf(panel); }, {{9, 0.817f}, {18, 1.088f}});   // an ease's shape
//   EXPECT_EQ(stored("BriskenSaves"), "...");
//   EXPECT_TRUE(savedToStore());

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/services/Joystick.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::test {

constexpr float STEP = 1.0f / 60.0f;
// The middle of the logical screen.
constexpr Vector2 SCREEN_CENTRE{540, 960};

class Driver {
public:
    // Runs `frames` ticks of the fixed step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) driven().tick(STEP);
    }
    // Runs ticks until `seconds` of real time have passed (rounded to whole frames).
    void advance(double seconds) { step(framesFor(seconds, 1)); }
    // Same as advance: real time ignores the time scale.
    void advanceUnscaled(double seconds) { advance(seconds); }
    // Runs ticks until `seconds` of game time have passed at the current time scale (rounded to
    // whole frames); a stopped clock never gets there and fails the test instead.
    void advanceScaled(double seconds) {
        float scale = driven().time().timeScale;
        if (scale <= 0) {
            ADD_FAILURE() << "advanceScaled(" << seconds << ") with the time scale at " << scale;
            return;
        }
        step(framesFor(seconds, scale));
    }

    // One point of an animated value: what `read` gives after `frame` frames.
    struct Sample {
        int frame;
        float value;
    };
    // Steps to each sample's frame in turn (counted from now, rising) and checks the value read
    // there: two or three points tell an ease's shape apart from its neighbours'.
    void expectSamples(const std::function<float()>& read, std::initializer_list<Sample> samples,
                       float tolerance = 1e-4f) {
        int at = 0;
        for (const Sample& s : samples) {
            step(s.frame - at);
            at = s.frame;
            EXPECT_NEAR(read(), s.value, tolerance) << "after " << s.frame << " frames";
        }
    }

    // ---- touches (finger 0 unless told) ----
    // The finger goes down at `at`; runs the frame that sees it (phase Began).
    void press(Vector2 at = SCREEN_CENTRE, int finger = 0) {
        input().pointerDown(at, finger);
        step();
    }
    // The finger moves to `at`; runs the frame that sees it.
    void moveTo(Vector2 at, int finger = 0) {
        input().pointerMove(at, finger);
        step();
    }
    // The finger lifts at `at`; runs the frame that sees it (phase Ended).
    void release(Vector2 at = SCREEN_CENTRE, int finger = 0) {
        input().pointerUp(at, finger);
        step();
    }
    // A press and a release at `at`: two frames.
    void tap(Vector2 at = SCREEN_CENTRE, int finger = 0) {
        press(at, finger);
        release(at, finger);
    }

    // ---- the on-screen joystick ----
    // Presses on the joystick (its area's centre unless `from` is given) and runs that frame,
    // drags `direction` × handleRange away, holds there for `frames` frames (the joystick reads
    // `direction` in each of them, clamped to length 1), then lifts and runs that frame.
    void dragJoystick(Vector2 direction, int frames, std::optional<Vector2> from = std::nullopt) {
        Ref<Joystick> stick = driven().findObjectOfType<Joystick>();
        if (!stick) {
            ADD_FAILURE() << "dragJoystick: no active Joystick in the scene";
            return;
        }
        Vector2 start = from ? *from : centreOf(*stick);
        Vector2 end = start + direction * stick->handleRange;
        press(start);
        input().pointerMove(end);
        step(frames);
        release(end);
    }

    // ---- trigger contacts ----
    // Starts a contact between the first colliders of `a` and `b`: the enabled components of each
    // object get onTriggerEnter with the other's collider, `a`'s first, as the trigger step does.
    void enterTrigger(GameObject& a, GameObject& b) { contact(a, b, true); }
    // Ends that contact: onTriggerExit on both sides.
    void exitTrigger(GameObject& a, GameObject& b) { contact(a, b, false); }

    // ---- the store ----
    std::string stored(const std::string& key) { return driven().store().getString(key); }
    int storedInt(const std::string& key, int fallback = 0) { return driven().store().getInt(key, fallback); }
    // Every change made to the store has been committed (a crash now would lose nothing).
    bool savedToStore() { return !driven().store().hasUnsavedChanges(); }

    InputService& input() { return driven().service<InputService>(); }

protected:
    Driver() = default;
    virtual ~Driver() = default;
    Driver(const Driver&) = default;
    Driver& operator=(const Driver&) = default;
    // The runtime the helpers act on.
    virtual Runtime& driven() = 0;

private:
    static int framesFor(double seconds, float scale) {
        return static_cast<int>(std::lround(seconds / (static_cast<double>(STEP) * scale)));
    }
    static Vector2 centreOf(const Component& c) {
        Vector3 p = c.transform().position();
        return {p.x, p.y};
    }
    Collider* colliderOf(GameObject& o) {
        Ref<Collider> c = o.getComponent<Collider>();
        if (!c) ADD_FAILURE() << "a trigger contact needs a collider on \"" << o.name() << "\"";
        return c.get();
    }
    void contact(GameObject& a, GameObject& b, bool enter) {
        Collider* ca = colliderOf(a);
        Collider* cb = colliderOf(b);
        if (!ca || !cb) return;
        Ref<Collider> keepA(ca), keepB(cb);
        notify(a, *cb, enter);
        if (keepA && keepB) notify(b, *ca, enter);
    }
    void notify(GameObject& self, Collider& other, bool enter) {
        std::vector<Ref<Component>> receivers;
        for (auto& c : self.components()) receivers.emplace_back(c.get());
        for (auto& r : receivers) {
            Component* c = r.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (enter) driven().guarded(*c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
            else driven().guarded(*c, "onTriggerExit", [&] { c->onTriggerExit(other); });
        }
    }
};

}  // namespace velmora::test
