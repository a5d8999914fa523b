/*
 * Turns a press on a shop button into a purchase or a change of what is worn. start() rebuilds the
 * owned list from the scene and the store and shows what was worn. After that pressButton looks
 * the kind up and goes to changeDecoration when it is owned or to tryBuyDecoration when it is not,
 * and a purchase ends by wearing the new decoration. Ownership is held in _awailableDecoration and
 * under the kind's name in the store, the worn state under the "Use" key.
 */
#include "shop/DecorationController.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"
#include "run/CoinsUI.h"
#include "run/VelmoraGameManager.h"
#include "shop/SaturatingInt.h"

using namespace velmora;
using velmora::Scripts::DecorationSystem::DecorationButton;

namespace {
// For STARS this gives "UseSTARS", which stays apart from the ownership key "STARS".
std::string useKey(DecorationType type) { return DecorationController::USE_PREFIX + decorationTypeName(type); }
}  // namespace

void DecorationController::describe(Fields<DecorationController>& f) {
    f.required("_allDecoration", &DecorationController::_allDecoration)(
        "_awailableDecoration", &DecorationController::_awailableDecoration)("_decorationButtons",
                                                                             &DecorationController::_decorationButtons);
}

void DecorationController::start() {
    KeyValueStore& store = gameObject().runtime().store();
    for (auto& decoration : _allDecoration) {
        // A decoration the scene already lists as owned is not counted twice.
        if (decoration && store.hasKey(decorationTypeName(decoration->getType())) &&
            std::ranges::find(_awailableDecoration, decoration) == _awailableDecoration.end())
            _awailableDecoration.push_back(decoration);
    }
    // This pass only switches objects on; whatever the scene leaves active is not switched off
    // here.
    for (auto& decoration : _allDecoration)
        if (decoration && store.getInt(useKey(decoration->getType())) > 0) decoration->gameObject().setActive(true);
    subscribeButtons();
}

void DecorationController::subscribeButtons() {
    if (_subscribed) return;
    _subscribed = true;
    for (auto& button : _decorationButtons)
        if (button) button->PressButton.add(this, &DecorationController::pressButton);
}

void DecorationController::onDestroy() {
    if (!_subscribed) return;
    for (auto& button : _decorationButtons)
        if (button) button->PressButton.remove(this, &DecorationController::pressButton);
}

Ref<Decoration> DecorationController::findDecoration(DecorationType type) const {
    // The first decoration of the kind wins. An empty result makes pressButton do nothing beyond
    // its log lines and getButtonSettings return 0.
    for (auto& decoration : _allDecoration)
        if (decoration && decoration->getType() == type) return decoration;
    return {};
}

bool DecorationController::isOwned(DecorationType type) const {
    return std::ranges::any_of(_awailableDecoration,
                               [type](const Ref<Decoration>& d) { return d && d->getType() == type; });
}

void DecorationController::pressButton(DecorationType type) {
    const std::string name = decorationTypeName(type);
    Debug::log(gameObject().runtime(), "PRESS BUTTON " + name);
    // Read before the press is handled, so the closing log line tells what was owned at the moment
    // of the press: a purchase that succeeds still ends with "False".
    const bool owned = isOwned(type);
    if (Ref<Decoration> decoration = findDecoration(type)) {
        if (owned) changeDecoration(type, decoration->getPlace());
        else tryBuyDecoration(decoration);
    }
    Debug::log(gameObject().runtime(), "PRESS BUTTON " + name + " IS AWAILABLE " + (owned ? "True" : "False"));
}

void DecorationController::tryBuyDecoration(Ref<Decoration> decoration) {
    auto manager = VelmoraGameManager::Instance();
    if (!decoration || !manager) return;
    const int price = decoration->getCost();
    const int balance = manager->getCoins();
    Debug::log(gameObject().runtime(), "TRY BUY " + std::to_string(price) + "  have " + std::to_string(balance));
    // A price equal to the balance is accepted: 300 coins buy a decoration costing 300.
    if (balance < price) return;

    const std::string name = decorationTypeName(decoration->getType());
    Runtime& rt = gameObject().runtime();
    // The "Buy", the coins, the kind and what is worn reach the file together or not at all.
    KeyValueStore& store = rt.store();
    KeyValueStore::Transaction purchase(store);
    rt.service<AnalyticsService>().resourceEvent(ResourceFlow::Sink, "Cristal", static_cast<float>(price),
                                                 "Buy decoration " + name, "Buy");
    Debug::log(gameObject().runtime(),
               "SUCCESS BUY " + decoration->gameObject().name() + " (" + decoration->typeName() + ")");
    _awailableDecoration.push_back(decoration);

    manager->addCoins(saturatingNegate(price));
    changeDecoration(decoration->getType(), decoration->getPlace());
    if (auto coins = rt.findObjectOfType<CoinsUI>()) coins->UpdateCoins(manager->getCoins());
    // start() recognises an owned kind by the presence of this key through hasKey and does not
    // read the value, so the name merely fills the slot.
    store.setString(name, name);
    store.save();
}

void DecorationController::changeDecoration(DecorationType type, DecorationPlace place) {
    Debug::log(gameObject().runtime(), "CHANGE DECORATION TO " + decorationTypeName(type));
    KeyValueStore& store = gameObject().runtime().store();
    // One commit for the whole change (joined to a purchase's when inside one); a failed commit
    // is warned about and stays staged for the next save.
    KeyValueStore::Transaction wear(store);
    for (auto& decoration : _allDecoration) {
        if (!decoration) continue;
        GameObject& object = decoration->gameObject();
        // Everything else shown at the same place comes off. If ELASTIC_1 and ELASTIC_3 share a
        // place and ELASTIC_3 is put on, a shown ELASTIC_1 is hidden and "UseELASTIC_1" becomes 0,
        // while decorations at other places keep their state.
        if (decoration->getPlace() == place && decoration->getType() != type && object.activeInHierarchy()) {
            object.setActive(false);
            store.setInt(useKey(decoration->getType()), 0);
        }
        // Pressing the decoration that is already worn lands here again and leaves it on; a second
        // press does not take it off.
        if (decoration->getType() == type) {
            object.setActive(true);
            store.setInt(useKey(type), 1);
        }
    }
    store.save();
}

std::string DecorationController::getAwailableUpgradeAsText(DecorationPlace place) const {
    auto atPlace = [place](const Ref<Decoration>& d) { return d && d->getPlace() == place; };
    // Decoration objects are counted, not kinds. With 4 objects at the place and 1 of them owned
    // the text is "1/4"; a place without decorations gives "0/0".
    const auto owned = std::ranges::count_if(_awailableDecoration, atPlace);
    const auto total = std::ranges::count_if(_allDecoration, atPlace);
    return std::to_string(owned) + "/" + std::to_string(total);
}

int DecorationController::getButtonSettings(DecorationType type) const {
    if (isOwned(type)) return 0;
    Ref<Decoration> decoration = findDecoration(type);
    return decoration ? decoration->getCost() : 0;
}
