#pragma once
// An environment variable set for one scope, restored after it (SDL picks its video and audio
// drivers from the environment when they start).
//
//   Environment audio("SDL_AUDIODRIVER", "dummy");
//   ScreenlessWindow window;     // the program opens its window on SDL's off-screen video driver (GL by EGL)

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/render/RenderTarget.h"

namespace velmora::test {

class Environment {
public:
    Environment(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value, 1);
    }
    ~Environment() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Makes the program take the window path without a screen or a desktop: a display is named, SDL
// draws on its off-screen video driver, and no session bus is reached (its client library keeps
// memory that the leak checker would report). An off-screen GL target is held meanwhile: SDL
// shuts its GL display down at the end of the run, which would unload Mesa's driver with state it
// keeps, and the leak checker could then neither free nor name it; the target's display stays up.
struct ScreenlessWindow {
    Environment display{"DISPLAY", ":velmora-test"};
    Environment video{"SDL_VIDEODRIVER", "offscreen"};
    Environment bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
    std::unique_ptr<app::RenderTarget> driverHeld = [] {
        std::string error;
        return app::openHeadless(16, 16, 0, error);
    }();
};

}  // namespace velmora::test
