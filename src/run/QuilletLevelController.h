#pragma once
// The level controller the run manager makes for a level scene that has none. Its StartPlay
// starts the character's run until the upgrade screen's play control takes that over.
//
//   { "id": "level", "components": [{ "type": "QuilletLevelController" }] }   // in a level scene

#include "framework/core/LevelController.h"

class QuilletLevelController : public RoruzaVIRovudarodizor::Core::LevelController {
public:
    void StartPlay() override;
    void EndLevelForPlayer(bool isWin);
};
