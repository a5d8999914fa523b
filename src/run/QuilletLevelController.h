#pragma once
// The level controller the run manager makes for a level scene that has none. Its StartPlay only
// connects its own empty result handler; the run starts at the upgrade screen's play control.
//
//   { "id": "level", "components": [{ "type": "QuilletLevelController" }] }   // in a level scene

#include "framework/core/LevelController.h"

class QuilletLevelController : public RoruzaVIRovudarodizor::Core::LevelController {
public:
    void StartPlay() override;
    void EndLevelForPlayer(bool isWin);
};
