#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace velmora {

float Time::deltaTime() { return Runtime::current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Runtime::current().time().unscaledDeltaTime; }
float Time::timeScale() { return Runtime::current().time().timeScale; }
void Time::setTimeScale(float scale) { Runtime::current().time().timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return Runtime::current().time().time; }
double Time::unscaledTime() { return Runtime::current().time().unscaledTime; }
int Time::frameCount() { return Runtime::current().time().frameCount; }
int Time::targetFrameRate() { return Runtime::current().time().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { Runtime::current().time().targetFrameRate = fps; }

int RandomSource::range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(_engine);
}

float RandomSource::range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(_engine);
}

int Random::range(int min, int max) { return Runtime::current().random().range(min, max); }
float Random::range(float min, float max) { return Runtime::current().random().range(min, max); }
float Random::value() { return Runtime::current().random().value(); }

}  // namespace velmora
