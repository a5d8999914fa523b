#pragma once
// How the finish pays out on screen. While the braid rises and the reward is paid, the braid is
// drawn swaying from side to side (only drawn: the spring bones' gravity and the braid end's
// height, which choose the reward, stay the game's); the height mark reached glows gold with its
// reward label enlarged; each chunk paid bursts into coins from the braid's end; and a large
// "+60" readout pops up over the character until the curtain falls before the shop. Once the shop
// is open, its close-ups leave the finish hands out (see ShopBackdrop.h).
//
// Times are unscaled seconds since the moments the finish reports (braid end handed over, mark
// chosen), and the coins are counted from the balance, so replays draw the same frames.
//
//   FinishPayout payout(rt);
//   loop: rt.tick(dt); payout.afterTick(); readFrame(rt, frame); payout.addOverlay(frame); draw...

#include <optional>
#include <vector>

#include "app/FrameHook.h"
#include "platform/core/Ref.h"

namespace velmora {
class Runtime;
}
namespace velmora::Scripts::Finish {
class FinishController;
}

namespace velmora::app {

class FinishPayout final : public FrameHook {
public:
    static constexpr float SWAY_REACH = 1.1f;       // world units the braid's tip swings to each side
    static constexpr double SWAY_PERIOD = 1.2;      // seconds for one swing there and back
    static constexpr double BURST_SECONDS = 0.9;    // a chunk's coins fly this long
    static constexpr int BURST_COINS = 7;           // coins a chunk bursts into
    static constexpr float READOUT_CENTRE_Y = 1450; // logical pixels from the bottom
    static constexpr float READOUT_FONT = 170;      // logical pixels

    explicit FinishPayout(Runtime& rt) : _rt(rt) {}

    void afterTick() override;
    void addOverlay(FrameScene& frame) const override;

    // The braid's sideways offset at `along` (0 root … 1 tip), `seconds` into the rise.
    static float swayAt(float along, double seconds);

private:
    bool showing() const;
    void sway(FrameScene& frame, double now) const;
    void lightMark(FrameScene& frame, double now) const;
    void burst(FrameScene& frame, double now) const;
    void readout(FrameScene& frame, double now) const;

    Runtime& _rt;
    Ref<Scripts::Finish::FinishController> _finish;
    double _riseAt = -1;                 // the braid end was handed over
    double _markAt = -1;                 // the reward was chosen
    std::optional<int> _coins;           // the balance last seen while paying
    std::vector<double> _chunksAt;       // when each chunk reached the balance
};

}  // namespace velmora::app
