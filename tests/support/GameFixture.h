#pragma once
// The game fixture: the runtime fixture with every type registered (runtime and game), scenes from
// inline JSON or from the shipped assets, and the helpers of support/Driver.h.
//
//   TEST_F(GameTest, CoinCountsOnContact) {
//       ASSERT_TRUE(loadSceneJson("Level 1", R"({"objects": [...]})"));   // or loadShippedScene("Boot")
//       auto& player = *rt.find("Player");
//       enterTrigger(player, *rt.find("Coin"));
//       tap({540, 300});                       // down and up, one frame each
//       dragJoystick({0, 1}, 30);              // needs a Joystick in the scene (or addJoystick())
//       advanceScaled(2.0);
//       EXPECT_TRUE(savedToStore());
//       EXPECT_EQ(stored("BriskenSaves"), R"({"levelIndex":1,...})");
//   }
//
// Helpers (all members, see Driver.h and Fixture.h):
//   step(frames)  advance(realSeconds)  advanceUnscaled(s)  advanceScaled(s)  expectSamples(read, samples)
//   press(at, finger)  moveTo(at, finger)  release(at, finger)  tap(at, finger)   at: SCREEN_CENTRE
//   dragJoystick(direction, frames, from)  addJoystick(handleRange)
//   enterTrigger(a, b)  exitTrigger(a, b)
//   stored(key)  storedInt(key, fallback)  savedToStore()
//   loadSceneJson(name, json)  loadNamedScene(name)  loadShippedScene(name)  useShippedAssets()
//   object(name, parent)  logged(text)  warnings(text)  errors(text)

#include <string>

#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "support/SceneFixture.h"

namespace velmora::test {

// Registers what a scene of the game can name: every runtime and every game type.
inline void registerEveryType(TypeRegistry& registry) {
    registerPlatformTypes(registry);
    registerGameTypes(registry);
}

class GameTest : public SceneTest {
protected:
    GameTest() { registerEveryType(rt.registry()); }

    // Scenes, prefabs and settings resolve under assets/ from now on.
    void useShippedAssets() { rt.assets().setRoot(VELMORA_ASSETS_DIR); }
    // Loads a scene of assets/Scenes by name and runs one frame; true when it loaded.
    bool loadShippedScene(const std::string& name) {
        useShippedAssets();
        return loadNamedScene(name);
    }
};

}  // namespace velmora::test
