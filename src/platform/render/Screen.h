#pragma once
// The logical screen: every screen and UI position is in these pixels, origin bottom-left, Y up.
// The window scales it to whatever it really is, so game code never sees window pixels.
//
//   const ScreenService& screen = rt.service<ScreenService>();
//   Vector2 centre{screen.width() / 2.0f, screen.height() / 2.0f};
//   rt.service<ScreenService>().setSize(720, 1280);     // tests or a different logical layout

#include "platform/core/Runtime.h"

namespace velmora {

constexpr int DEFAULT_SCREEN_WIDTH = 1080;
constexpr int DEFAULT_SCREEN_HEIGHT = 1920;

// Holds the logical screen size of one runtime.
class ScreenService : public Service {
public:
    int width() const { return _width; }
    int height() const { return _height; }
    // Sizes below one pixel are refused (std::invalid_argument naming the size).
    void setSize(int width, int height);

private:
    int _width = DEFAULT_SCREEN_WIDTH;
    int _height = DEFAULT_SCREEN_HEIGHT;
};

}  // namespace velmora
