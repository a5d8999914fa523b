#pragma once
// Frame time. Scaled time is real time × timeScale; unscaled time ignores the scale.
// Totals are kept in double so that long runs stay exact to the frame.

namespace velmora {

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

// Reads the current runtime's clock.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static int frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace velmora
