#pragma once
// The HUD's coin counter. A payment flies a copy of the coin template from where the paying
// object is seen on screen to the coin icon (flyTime, OutSine) and sets the balance label
// coinIncreaseDelay seconds after the payment; both run on scaled time and outlive the HUD.
// Every payment sets the label and flies a coin, but for one that would start in the same frame
// from the same screen point as the last: it would fly hidden under it all the way. Nor does a
// frame launch more than MAX_COINS_LAUNCHED_PER_FRAME: past that a crowd looks no different,
// while each coin is an object of its own to make, move and destroy.
//
//   coinsUI->HandleCoinCollected(pickup->transform(), save.getCoins());

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Elements.h"
#include "platform/ui/RectTransform.h"

class CoinsUI : public velmora::Component {
public:
    // Shows the balance.
    velmora::Ref<velmora::Text> coinsNumberText;
    // The coin icon: where every flying coin lands.
    velmora::Ref<velmora::RectTransform> coinIconRectTransform;
    // The flying coin; kept inactive in the scene, each copy is switched on.
    velmora::Ref<velmora::GameObject> flyCoinTemplate;
    static constexpr int MAX_COINS_LAUNCHED_PER_FRAME = 128;

    float flyTime = 1.1f;
    float coinIncreaseDelay = 0.6f;

    // A coin flies from `bottle` to the icon; the label shows `currentNumber` after the delay.
    void HandleCoinCollected(velmora::Ref<velmora::Transform> bottle, int currentNumber);
    // The label shows `currentNumber` at once.
    void UpdateCoins(int currentNumber);
    // Looks for the camera the coins fly from; at a level start, so that the first payment (maybe
    // of many in one frame) is spared the search.
    void findCamera();

    static void describe(velmora::Fields<CoinsUI>& f);

    // Copies of the coin template now flying.
    int coinsInFlight();

private:
    // Whether a coin starting at `screenPoint` now would be seen.
    bool showsNewCoin(velmora::Vector3 screenPoint);
    void launchCoin(velmora::Vector3 worldPoint, velmora::Vector3 screenPoint);
    void dropLanded();

    // The camera the coins fly from, found at the first payment and again once it is gone: a
    // search per coin would walk the whole scene for each of many coins taken in one frame.
    velmora::Ref<velmora::Camera> _camera;
    // The copies launched and not yet ended; one destroyed with its parent leaves on its own.
    // Landed ones are dropped whenever the list has doubled since the last sweep: the HUD lives
    // for the whole session, and each entry would otherwise keep its coin's reference block.
    std::vector<velmora::Ref<velmora::GameObject>> _flying;
    std::size_t _sweepAt = 0;
    int _lastLaunchFrame = -1;
    int _launchedInFrame = 0;
    // Where the last coin started, in the world and on screen: a payment from the same world
    // point in that frame is not projected at all.
    velmora::Vector3 _lastLaunchWorld;
    velmora::Vector3 _lastLaunchPoint;
    // Payments in one frame set the label at one moment, where only the last number is seen: they
    // share one timer, which shows the number this cell holds then.
    int _labelFrame = -1;
    std::shared_ptr<int> _labelNumber;
};
