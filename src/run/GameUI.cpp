/*
 * Passes values from the save record to the level label and the coin counter, skipping whichever
 * is not set. Balance updates go straight to the label, while collected coins take the counter's
 * delayed, animated path.
 */
#include "run/GameUI.h"

#include <string>

#include "platform/storage/SaturatingAdd.h"

using namespace velmora;

void GameUI::describe(Fields<GameUI>& f) {
    f("levelNumberText", &GameUI::levelNumberText)("coinsUI", &GameUI::coinsUI);
}

// The stored index counts from 0, so index 2 reads "LEVEL 3"; the saturating add keeps the largest
// int from overflowing.
void GameUI::Init(const QuilletSaveController& saveController) {
    // The number comes from the save record, not from the level loader.
    if (levelNumberText)
        levelNumberText->text = "LEVEL " + std::to_string(saturatingAdd(saveController.GetLevelIndex(), 1));
    if (!coinsUI) return;
    coinsUI->UpdateCoins(saveController.getCoins());
    coinsUI->findCamera();
}

void GameUI::UpdateCoins(const QuilletSaveController& saveController) {
    if (coinsUI) coinsUI->UpdateCoins(saveController.getCoins());
}

void GameUI::HandleCoinsCollected(Ref<Transform> newTransform, int currentNumber) {
    if (coinsUI) coinsUI->HandleCoinCollected(newTransform, currentNumber);
}
