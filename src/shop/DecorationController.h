#pragma once
// The shop's purchase and wearing rules. Owned decorations are the scene's starting list plus
// every kind whose name is a store key; worn ones have "Use" + name above 0 and are shown at
// start. A press buys (when the balance covers the price) or wears; wearing takes off whatever
// else is shown at the same place. A purchase (coins, the kind, what is worn) is one commit.
//
//   controller->pressButton(DecorationType::ELASTIC_3);

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "shop/Decoration.h"
#include "shop/DecorationButton.h"

class DecorationController : public velmora::Component {
public:
    static constexpr const char* USE_PREFIX = "Use";

    // Every button press: buy or wear, with the two "PRESS BUTTON " lines.
    void pressButton(DecorationType type);
    void tryBuyDecoration(velmora::Ref<Decoration> decoration);
    // Wears `type`, taking off the shown decorations at `place`; saves the store.
    void changeDecoration(DecorationType type, DecorationPlace place);
    // "owned/total" at `place`.
    std::string getAwailableUpgradeAsText(DecorationPlace place) const;
    // 0 when owned, else the price (0 when no decoration has this kind).
    int getButtonSettings(DecorationType type) const;

    bool isOwned(DecorationType type) const;
    // Adds pressButton to every button once. The shop screen calls it before subscribing its own
    // refresh, so a press is handled before the buttons are redrawn whichever starts first.
    void subscribeButtons();

    void start() override;
    void onDestroy() override;
    static void describe(velmora::Fields<DecorationController>& f);

private:
    velmora::Ref<Decoration> findDecoration(DecorationType type) const;

    std::vector<velmora::Ref<Decoration>> _allDecoration;
    std::vector<velmora::Ref<Decoration>> _awailableDecoration;
    std::vector<velmora::Ref<velmora::Scripts::DecorationSystem::DecorationButton>> _decorationButtons;
    bool _subscribed = false;
};
