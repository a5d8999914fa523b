#pragma once
// Which pickup bursts are worth making: pickups taken in one frame on one spot would each leave
// the same burst on the same pixels, so only the first of them is made; the others only count.
//
//   if (rt.service<PickupBursts>().firstThisFrame(point, "Coin Burst")) ... make the burst

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

class PickupBursts final : public velmora::Service {
public:
    // Closer than this, two bursts are drawn as one.
    static constexpr float SAME_SPOT = 0.01f;

    // Whether a burst of this kind was already made at `point` in the current frame.
    bool madeThisFrame(velmora::Vector3 point, const std::string& kind) const;
    // True unless madeThisFrame; a true answer counts as the burst made.
    bool firstThisFrame(velmora::Vector3 point, const std::string& kind);
    void clear() override;

private:
    int _frame = -1;
    velmora::Vector3 _point;
    std::string _kind;
};
