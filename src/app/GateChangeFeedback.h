#pragma once
// Makes a gate's change of the braid readable during the run: a "+20 LENGTH" / "−10 WIDTH" text
// rises from the middle of the braid the moment the hair passes the amount on, and the braid glows for
// half a second while its growth begins (gold when it grows, dusky red when it shrinks). Only the
// drawing changes: the braid's length, width and camera are the game's, untouched.
//
// The hook listens to the hair's length and width callbacks (after the braid state, which
// subscribed first) and times everything in unscaled seconds, so a slowed run still reads. An
// upgrade bought on the upgrade screen reads the same way ("+10 LENGTH", "+10 WIDTH"), seen by its
// level rising.
//
//   GateChangeFeedback gates(rt);
//   loop: rt.tick(dt); gates.afterTick(); readFrame(rt, frame); gates.addOverlay(frame); draw...

#include <string>
#include <vector>

#include "app/FrameHook.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace velmora {
class Runtime;
}
namespace velmora::Scripts {
class HairModificationController;
}
class HairController;

namespace velmora::app {

class GateChangeFeedback final : public FrameHook {
public:
    static constexpr double RISE_SECONDS = 1.3;   // the text's life
    static constexpr double GLOW_SECONDS = 0.5;   // the braid's glow
    static constexpr float TEXT_HEIGHT = 0.5f;    // world units a line
    static constexpr float RISE_HEIGHT = 1.6f;    // world units the text climbs

    explicit GateChangeFeedback(Runtime& rt);
    ~GateChangeFeedback() override;
    GateChangeFeedback(const GateChangeFeedback&) = delete;
    GateChangeFeedback& operator=(const GateChangeFeedback&) = delete;

    // Follows the scene's hair (a new level brings a new one) and forgets finished texts.
    void afterTick() override;
    // The rising texts as world labels and the glow on the braid's tube.
    void addOverlay(FrameScene& frame) const override;

    // "+20 LENGTH", "−10 WIDTH": the amount with its sign and the dimension it changes.
    static std::string changeText(float amount, bool length);

private:
    struct Change {
        std::string text;
        bool grows = true;
        double at = 0;   // unscaled seconds
    };
    void follow(Ref<HairController> hair);
    void unfollow();
    void changed(float amount, bool length);
    // Shows what the upgrade screen sold since the last tick.
    void watchUpgrades();

    Runtime& _rt;
    Ref<HairController> _hair;
    EventToken _lengthToken = 0, _widthToken = 0;
    std::vector<Change> _changes;
    Ref<Scripts::HairModificationController> _upgrades;
    int _lengthLevel = 0, _volumeLevel = 0;
};

}  // namespace velmora::app
