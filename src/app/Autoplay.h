#pragma once
// Plays the game as a person would, by touching the screen only. It reads the scene to decide
// what to do but acts only through the input service, one touch at a time:
//
// - on the upgrade screen it buys one upgrade when it can afford one (the cheaper of the two),
//   then presses play (the first tap of a first launch also dismisses the tap-to-play overlay);
// - while running it holds the joystick and aims the braid (see Steering.h) through what the
//   track's components declare worth seeking (a good gate, a painting brush, a comb, a coin) and
//   away from what they declare worth avoiding (a bad gate, an erasing brush, a curly obstacle, a
//   dirt tap), as their lures in the type registry say (platform/core/Requirements.h);
// - in the shop it buys the cheapest decoration it does not own and can afford, opening the
//   categories one after another to find its button, then leaves;
// - in a scene with none of these it taps the middle of the screen once, shortly after the load.
// Taps come at a person's pace (TAP_PAUSE apart), the first one SETTLE after each scene load.
//
//   Autoplay autoplay(rt);        // with --autoplay
//   loop: rt.tick(dt); autoplay.afterTick();

#include <vector>

#include "app/FrameHook.h"
#include "app/Steering.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/services/Joystick.h"
#include "player/HairController.h"
#include "player/PlayerController.h"
#include "shop/HairModificationController.h"
#include "shop/ShopUIController.h"

namespace velmora::app {

class Autoplay final : public FrameHook {
public:
    explicit Autoplay(Runtime& rt);
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;
    ~Autoplay();

    // Once per frame, after the tick: feeds what the next tick should see.
    void afterTick() override;

    static constexpr double SETTLE = 0.8;        // seconds after a scene load before the first tap
    static constexpr double TAP_PAUSE = 0.35;    // seconds between two taps
    // Seconds a shop panel, or a decoration just bought, is looked at before the next tap: longer
    // than the camera's blend to it.
    static constexpr double LOOK = 1.5;
    static constexpr float STICK_X = 540;        // where the thumb rests on the joystick area
    static constexpr float STICK_Y = 420;

private:
    struct Mark {
        TrackMark mark;
        Ref<GameObject> object;   // the mark counts while this is active
        Ref<Collider> collider;   // and, when set, while this is enabled
    };

    // The parts of a level the autoplay looks at.
    struct Parts {
        Ref<Scripts::DecorationSystem::ShopUIController> shop;
        Ref<Scripts::HairModificationController> upgrades;
        Ref<Joystick> stick;
        Ref<PlayerController> player;
        Ref<HairController> hair;
    };

    void onSceneLoaded();
    void findParts();
    bool tapDue() const;
    void tap(Vector2 screenPoint);
    void releaseStick();
    void gatherMarks();
    void steer();
    void upgradeScreen();
    void shop();

    Runtime& _rt;
    InputService& _input;
    EventToken _token = 0;
    double _loadedAt = 0;
    double _lastTap = -1;
    double _lookUntil = -1;
    bool _stickHeld = false;
    bool _marksGathered = false;
    bool _upgradeBought = false;
    bool _tappedIdle = false;
    int _shopCategory = 0;     // the next category to look in
    int _shopTarget = -1;      // the decoration kind being bought, -1 before choosing
    bool _shopDone = false;
    double _shopSeenAt = -1;   // when the shop screen came up
    std::vector<Mark> _marks;
    Parts _parts;
    bool _partsFound = false;
};

}  // namespace velmora::app
