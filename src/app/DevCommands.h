#pragma once
// Development commands for walking the level flow before the finish exists: with --win-level
// the W key wins the level being played, and a headless run wins each level 3 seconds after it
// loaded. Off unless asked for.

#include <SDL.h>

#include "platform/core/Runtime.h"

namespace velmora::app {

class DevCommands {
public:
    DevCommands(Runtime& rt, bool winLevel, bool headless);
    DevCommands(const DevCommands&) = delete;
    DevCommands& operator=(const DevCommands&) = delete;
    ~DevCommands();

    void handle(const SDL_Event& event);
    // Once per frame, after the tick.
    void afterTick();

    // Seconds after a level load at which a headless run wins it.
    static constexpr double HEADLESS_WIN_AFTER = 3.0;

private:
    void winLevel();
    Runtime& _rt;
    bool _enabled;
    bool _headless;
    double _levelLoadedAt = -1;   // scaled time of the last level load; -1 once it was won
    EventToken _token = 0;
};

}  // namespace velmora::app
