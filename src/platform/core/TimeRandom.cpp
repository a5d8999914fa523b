/*
 * Answers the clock and random calls from the runtime passed in and keeps no state here; integer
 * and float draws share one engine, so each draw shifts those after it.
 */
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace velmora {

float Time::deltaTime(Runtime& rt) { return rt.time().deltaTime; }
float Time::unscaledDeltaTime(Runtime& rt) { return rt.time().unscaledDeltaTime; }
float Time::timeScale(Runtime& rt) { return rt.time().timeScale; }
// A negative scale is stored as 0, so scaled time can be stopped here but not reversed.
void Time::setTimeScale(Runtime& rt, float scale) { rt.time().timeScale = scale < 0 ? 0 : scale; }
double Time::time(Runtime& rt) { return rt.time().time; }
double Time::unscaledTime(Runtime& rt) { return rt.time().unscaledTime; }
int Time::frameCount(Runtime& rt) { return rt.time().frameCount; }
int Time::targetFrameRate(Runtime& rt) { return rt.time().targetFrameRate; }
void Time::setTargetFrameRate(Runtime& rt, int fps) { rt.time().targetFrameRate = fps; }

int RandomSource::range(int min, int max) {
    // An empty or reversed range gives min and takes nothing from the engine.
    if (max <= min) return min;
    // Both ends are inclusive here, so range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(_engine);
}

float RandomSource::range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(_engine);
}

int Random::range(Runtime& rt, int min, int max) { return rt.random().range(min, max); }
float Random::range(Runtime& rt, float min, float max) { return rt.random().range(min, max); }
float Random::value(Runtime& rt) { return rt.random().value(); }

}  // namespace velmora
