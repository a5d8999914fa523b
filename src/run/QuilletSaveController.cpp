/*
 * Both changes edit `_save` first and call SaveData() last, so what gets stored includes the
 * change.
 */
#include "run/QuilletSaveController.h"

QuilletSaveController::QuilletSaveController() : SaveController(SAVES_NAME) {}

void QuilletSaveController::TutorialReaded() {
    _save.isTutorialNeeded = false;
    SaveData();
}

void QuilletSaveController::addCoins(int coinNum) {
    _save.coins = velmora::saturatingAdd(_save.coins, coinNum);
    SaveData();
}
