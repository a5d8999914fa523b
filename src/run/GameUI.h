#pragma once
// The level HUD: the level number ("LEVEL 3") and the coin counter. Its object's first child is
// the level panel, which the shop hides while it is open.
//
//   gameUI->Init(saveController);          // "LEVEL 1" and the balance, at level start
//   gameUI->UpdateCoins(saveController);   // after a purchase

#include "platform/core/Component.h"
#include "platform/ui/Elements.h"
#include "run/CoinsUI.h"
#include "run/QuilletSaveController.h"

class GameUI : public velmora::Component {
public:
    velmora::Ref<velmora::Text> levelNumberText;
    velmora::Ref<CoinsUI> coinsUI;

    // Fills the HUD for a new level from the save record.
    void Init(const QuilletSaveController& saveController);
    // Shows the stored balance at once.
    void UpdateCoins(const QuilletSaveController& saveController);
    void HandleCoinsCollected(velmora::Ref<velmora::Transform> newTransform, int currentNumber);
    void Show() {}
    void Hide() {}

    static void describe(velmora::Fields<GameUI>& f);
};
