#pragma once
// The finish sequence, once per level. The starter hands over the braid end; the braid is pulled
// upward (spring-bone gravity (0, 100, 0)) for 2 s with the rise camera following the end from
// the first second, the reward of the highest height mark strictly below the end is paid one
// chunk a frame with the win menu shown, and then behind the curtain the main camera is cut to
// the shop camera and the shop opens (1 s, curtain, 0.3 s, cut, 0.5 s).
//
//   finishController->startFinishRoutine(player->getEndOfTail());

#include <vector>

#include "finish/FinishCameraController.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"

namespace velmora::Scripts::DecorationSystem {
class ShopUIController;
}

namespace velmora::Scripts::Finish {

// How a reward is paid: `chunks` payments of `chunkSize` coins, one a frame.
struct RewardChunks {
    int chunkSize = 0;
    int chunks = 0;
};

class FinishController : public velmora::Component {
public:
    // 1 coin a chunk below 10, else a tenth; the remainder of the division is not paid.
    static RewardChunks splitReward(int value);

    // Starts the sequence with the braid end `target`.
    void startFinishRoutine(velmora::Ref<velmora::Transform> target);
    // The index of the last mark in list order strictly below `braidEndY`; 0 when below all.
    int rewardIndex(float braidEndY) const;

    // What the payout looks like is drawn from these: the braid end handed over (none before the
    // start), the mark reached and the reward chosen for it (-1 and 0 before the choice), the height
    // marks, and the shop's canvas (active once the shop has opened).
    velmora::Ref<velmora::Transform> braidEnd() const { return _braidEnd; }
    int reachedMark() const { return _reachedMark; }
    int chosenReward() const { return _chosenReward; }
    const std::vector<velmora::Ref<velmora::Transform>>& finishParts() const { return _finishParts; }
    velmora::Ref<velmora::GameObject> shopCanvas() const { return _shopCanvas; }

    static void describe(velmora::Fields<FinishController>& f);

private:
    velmora::Routine finishRoutine(velmora::Ref<velmora::Transform> target);
    void checkReward(velmora::Ref<velmora::Transform> target);
    velmora::Routine addReward(int value);
    velmora::Routine setShopState();

    std::vector<velmora::Ref<velmora::Transform>> _finishParts;
    std::vector<int> _rewards;
    velmora::Ref<FinishCameraController> _cameraController;
    velmora::Ref<velmora::GameObject> _shopCanvas;
    velmora::Ref<velmora::Scripts::DecorationSystem::ShopUIController> _shop;
    velmora::Ref<velmora::Transform> _braidEnd;
    int _reachedMark = -1;
    int _chosenReward = 0;
};

}  // namespace velmora::Scripts::Finish
