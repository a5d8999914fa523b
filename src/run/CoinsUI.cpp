/*
 * Turns a payment into two separate effects: a coin flight, which may be skipped, and a delayed
 * label change. HandleCoinCollected() applies the cheap tests first (launches this frame, same
 * world point), then projects the point and lets showsNewCoin() compare it on screen. launchCoin()
 * records each launch, and later payments in the frame are tested against that record.
 */
#include "run/CoinsUI.h"

#include <algorithm>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

using namespace velmora;

void CoinsUI::describe(Fields<CoinsUI>& f) {
    f("coinsNumberText", &CoinsUI::coinsNumberText)("coinIconRectTransform", &CoinsUI::coinIconRectTransform)(
        "flyCoinTemplate", &CoinsUI::flyCoinTemplate)("flyTime", &CoinsUI::flyTime)("coinIncreaseDelay",
                                                                                    &CoinsUI::coinIncreaseDelay);
}

void CoinsUI::HandleCoinCollected(Ref<Transform> bottle, int currentNumber) {
    Runtime& rt = gameObject().runtime();
    if (!_camera) findCamera();
    Ref<Camera> camera = _camera;
    if (!camera || !bottle || !flyCoinTemplate || !coinIconRectTransform) {
        // Nothing to fly from or to; the balance still changes on time.
        rt.log().warning("CoinsUI: no camera, paying object, coin template or icon; the coin does not fly");
    } else {
        const Vector3 worldPoint = bottle->position();
        const bool sameFrame = _lastLaunchFrame == rt.time().frameCount;
        // The count belongs to the frame in `_lastLaunchFrame`, so it is ignored in a new frame;
        // launchCoin() then restarts it at 1.
        const bool roomLeft = !sameFrame || _launchedInFrame < MAX_COINS_LAUNCHED_PER_FRAME;
        if (roomLeft && !(sameFrame && worldPoint == _lastLaunchWorld)) {
            const Vector3 screenPoint = camera->worldToScreenPoint(worldPoint);
            if (showsNewCoin(screenPoint)) launchCoin(worldPoint, screenPoint);
        }
    }
    const int frame = rt.time().frameCount;
    // Payments leaving 10, 11 and 12 coins in one frame start one timer, and the label goes
    // straight to 12.
    if (frame == _labelFrame && _labelNumber) {
        *_labelNumber = currentNumber;
        return;
    }
    _labelFrame = frame;
    // Each frame gets a new cell, so timers still pending from earlier frames keep their own
    // numbers.
    _labelNumber = std::make_shared<int>(currentNumber);
    Ref<Text> label = coinsNumberText;
    std::shared_ptr<int> shown = _labelNumber;
    tween::sequence(rt).appendInterval(coinIncreaseDelay).appendCallback([label, shown] {
        if (label) label->text = std::to_string(*shown);
    });
}

void CoinsUI::findCamera() { _camera = gameObject().runtime().findObjectOfType<Camera>(); }

int CoinsUI::coinsInFlight() {
    dropLanded();
    return static_cast<int>(_flying.size());
}

void CoinsUI::dropLanded() {
    constexpr std::size_t FEWEST_BEFORE_SWEEP = 64;
    std::erase_if(_flying, [](const Ref<GameObject>& coin) { return !coin; });
    // With 100 coins still flying the next sweep comes at 200, with 10 it comes at 64, so the cost
    // of sweeping stays small per launch.
    _sweepAt = std::max(FEWEST_BEFORE_SWEEP, 2 * _flying.size());
}

bool CoinsUI::showsNewCoin(Vector3 screenPoint) {
    // Under a pixel apart the two flights are drawn on the same pixels for their whole way.
    const bool underLast = _lastLaunchFrame == gameObject().runtime().time().frameCount &&
                           (screenPoint - _lastLaunchPoint).sqrLength() < 1.0f;
    return !underLast;
}

void CoinsUI::launchCoin(Vector3 worldPoint, Vector3 screenPoint) {
    Runtime& rt = gameObject().runtime();
    const int frame = rt.time().frameCount;
    _launchedInFrame = frame == _lastLaunchFrame ? _launchedInFrame + 1 : 1;
    _lastLaunchFrame = frame;
    _lastLaunchWorld = worldPoint;
    _lastLaunchPoint = screenPoint;
    GameObject& coin = rt.instantiate(*flyCoinTemplate, &transform(), true);
    coin.setActive(true);
    coin.transform().setPosition(screenPoint);
    coin.transform().setLocalScale({2, 2, 2});
    Ref<GameObject> coinRef(&coin);
    // `_sweepAt` starts at 0, so the first launch sweeps an empty list and sets the threshold to
    // 64.
    if (_flying.size() >= _sweepAt) dropLanded();
    _flying.push_back(coinRef);
    tween::sequence(rt)
        .append(tween::move(rt, coin.transform(), coinIconRectTransform->transform().position(), flyTime))
        .setEase(Ease::OutSine)
        .appendCallback([coinRef] {
            // The coin is a child of this HUD and may have been destroyed with it before the
            // flight ends.
            if (coinRef) coinRef->runtime().destroy(*coinRef);
        });
}

void CoinsUI::UpdateCoins(int currentNumber) {
    if (coinsNumberText) coinsNumberText->text = std::to_string(currentNumber);
}
