/*
 * Shows a card once per store and fades it on the first press. Start either switches the card off
 * or records the alpha of each text and image; update waits for a press and then scales those
 * alphas down until the object is switched off.
 */
#include "ui/settings/TitleCard.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"

using namespace velmora;

void TitleCard::start() {
    KeyValueStore& store = gameObject().runtime().store();
    if (store.hasKey(TITLE_CARD_KEY)) {
        gameObject().setActive(false);
        return;
    }
    // Marked as shown at once: a launch that ends on the card does not show it again.
    store.setInt(TITLE_CARD_KEY, 1);
    store.save();
    // The original alphas are kept so that the fade multiplies them: a half-transparent image
    // starts from 0.5, not from 1.
    for (auto& t : gameObject().getComponentsInChildren<Text>()) _texts.push_back({t, t->color.a});
    for (auto& i : gameObject().getComponentsInChildren<Image>()) {
        i->raycastTarget = false;
        _images.push_back({i, i->color.a});
    }
}

void TitleCard::update() {
    if (_fading < 0) {
        if (!gameObject().runtime().service<InputService>().primaryPointerDown()) return;
        _fading = 0;
    }
    // The frame of the press already counts towards the fade.
    _fading += Time::unscaledDeltaTime(gameObject().runtime());
    if (_fading >= FADE_SECONDS) {
        gameObject().setActive(false);
        return;
    }
    // After 0.1 s of the 0.4 s, for example, the share is 0.75.
    setOpacity(1 - _fading / FADE_SECONDS);
}

void TitleCard::setOpacity(float share) {
    for (auto& [text, alpha] : _texts)
        if (text) text->color.a = alpha * share;
    for (auto& [image, alpha] : _images)
        if (image) image->color.a = alpha * share;
}
