#pragma once
// Development commands for walking the level flow before the finish exists: with --win-level
// the W key wins the level being played, and a headless run wins each level 3 seconds after it
// loaded; with --coins N the balance is set to N (and saved) once the game manager runs. Off
// unless asked for. Each command taken is announced, so that a recording can repeat it.
//
//   DevCommands dev(rt, options.winLevel, headless, options.coins);
//   dev.won.add([&] { ++winsTaken; });          // a recorder writes each one down
//   loop: dev.handle(event); rt.tick(dt); dev.afterTick();

#include <optional>

#include <SDL.h>

#include "app/FrameHook.h"
#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

class DevCommands final : public FrameHook {
public:
    DevCommands(Runtime& rt, bool winLevel, bool headless, std::optional<int> coins = std::nullopt);
    DevCommands(const DevCommands&) = delete;
    DevCommands& operator=(const DevCommands&) = delete;
    ~DevCommands();

    bool handle(const SDL_Event& event) override;
    // Once per frame, after the tick.
    void afterTick() override;

    // Seconds after a level load at which a headless run wins it.
    static constexpr double HEADLESS_WIN_AFTER = 3.0;

    // Wins the level being played (what W does).
    void winLevel();
    // Sets the balance and saves it (what --coins does); false while no game manager runs.
    bool setCoins(int coins);
    Event<> won;
    Event<int> coinsSet;

private:
    Runtime& _rt;
    bool _enabled;
    bool _headless;
    std::optional<int> _coins;   // still to be set
    double _levelLoadedAt = -1;   // scaled time of the last level load; -1 once it was won
    EventToken _token = 0;
};

}  // namespace velmora::app
