#include "run/QuilletLevelController.h"

#include "platform/core/Runtime.h"
#include "player/PlayerController.h"

void QuilletLevelController::StartPlay() {
    OnLevelComplete.add(this, &QuilletLevelController::EndLevelForPlayer);
    // Until the upgrade screen's play control starts the run, the level start does.
    if (auto player = velmora::Runtime::current().findObjectOfType<PlayerController>()) player->startPlay();
}

void QuilletLevelController::EndLevelForPlayer(bool) {}
