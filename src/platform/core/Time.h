#pragma once
// Frame time. Scaled time is real time × timeScale; unscaled time ignores the scale.
// Totals are kept in double so that long runs stay exact to the frame.

namespace velmora {

class Runtime;

// Timed waits (routines, tweens, particle durations) end when the clock comes this close to their
// end, so that float steps such as 1/60 s land on the expected frame; all of them share it so
// they agree frame for frame.
constexpr double TIME_EPSILON = 1e-6;

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    int frameCount = 0;
    int targetFrameRate = -1;   // -1: the platform's default
};

// Reads and sets a runtime's clock.
struct Time {
    static float deltaTime(Runtime& rt);
    static float unscaledDeltaTime(Runtime& rt);
    static float timeScale(Runtime& rt);
    static void setTimeScale(Runtime& rt, float scale);
    static double time(Runtime& rt);
    static double unscaledTime(Runtime& rt);
    static int frameCount(Runtime& rt);
    static int targetFrameRate(Runtime& rt);
    static void setTargetFrameRate(Runtime& rt, int fps);
};

}  // namespace velmora
