#include "run/CoinsUI.h"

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
    if (!_camera) _camera = rt.findObjectOfType<Camera>();
    Ref<Camera> camera = _camera;
    if (!camera || !bottle || !flyCoinTemplate || !coinIconRectTransform) {
        // Nothing to fly from or to; the balance still changes on time.
        rt.log().warning("CoinsUI: no camera, paying object, coin template or icon; the coin does not fly");
    } else {
        Vector3 screenPoint = camera->worldToScreenPoint(bottle->position());
        GameObject& coin = rt.instantiate(*flyCoinTemplate, &transform(), true);
        coin.setActive(true);
        coin.transform().setPosition(screenPoint);
        coin.transform().setLocalScale({2, 2, 2});
        Ref<GameObject> coinRef(&coin);
        tween::sequence()
            .append(tween::move(coin.transform(), coinIconRectTransform->transform().position(), flyTime))
            .setEase(Ease::OutSine)
            .appendCallback([coinRef] {
                if (coinRef) coinRef->runtime().destroy(*coinRef);
            });
    }
    Ref<Text> label = coinsNumberText;
    tween::sequence().appendInterval(coinIncreaseDelay).appendCallback([label, currentNumber] {
        if (label) label->text = std::to_string(currentNumber);
    });
}

void CoinsUI::UpdateCoins(int currentNumber) {
    if (coinsNumberText) coinsNumberText->text = std::to_string(currentNumber);
}
