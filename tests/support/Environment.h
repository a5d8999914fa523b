#pragma once
// An environment variable set for one scope, restored after it (SDL picks its video and audio
// drivers from the environment when they start).
//
//   Environment video("SDL_VIDEODRIVER", "dummy");
//   Environment display("DISPLAY", ":velmora-test");   // a "window" without a screen

#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace velmora::test
