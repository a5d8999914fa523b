#pragma once
// The loading curtain drawn as a fade: the screen dims to the curtain's colour while the curtain
// is up (the camera cut behind it stays hidden) and clears again once it is lifted, instead of a
// black frame that flashes on and off. The curtain menu itself is a touch-catching panel that
// shows nothing; when it goes up and comes down stays the game's.
//
//   CurtainFade curtain(rt);
//   loop: rt.tick(dt); curtain.afterTick(); readFrame(rt, frame); curtain.addOverlay(frame); draw...

#include "app/FrameHook.h"

namespace velmora {
class Runtime;
}

namespace velmora::app {

class CurtainFade final : public FrameHook {
public:
    static constexpr double FADE_IN_SECONDS = 0.25;    // within the 0.3 s before the cut
    static constexpr double FADE_OUT_SECONDS = 0.35;
    static constexpr Color CURTAIN_COLOR{0.06f, 0.06f, 0.09f};

    explicit CurtainFade(Runtime& rt) : _rt(rt) {}

    void afterTick() override;
    void addOverlay(FrameScene& frame) const override;
    // How much of the screen the curtain covers now, 0 … 1.
    float cover() const;

private:
    Runtime& _rt;
    bool _up = false;
    double _changedAt = -1;   // unscaled seconds
    float _coverAtChange = 0;
};

}  // namespace velmora::app
