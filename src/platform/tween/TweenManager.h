#pragma once
// Runs the tweens and sequences once per tick.

namespace velmora {

class TweenManager {
public:
    void tick(float scaledDt, float unscaledDt);
    void clear();
};

}  // namespace velmora
