#pragma once
// The per-level controller: one in every level scene (or made by the game manager when a scene
// has none). The game calls StartPlay when play may begin and ends the level by invoking
// OnLevelComplete with true (won) or false (failed); the manager takes the first result only.
//
//   class RunLevel : public LevelController {
//       void StartPlay() override { _running = true; }
//   };
//   level->OnLevelComplete.invoke(true);

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace RoruzaVIRovudarodizor::Core {

class LevelController : public velmora::Component {
public:
    // Ends the level: true when won, false when failed.
    velmora::Event<bool> OnLevelComplete;
    // Play may begin.
    virtual void StartPlay() = 0;
};

}  // namespace RoruzaVIRovudarodizor::Core
