#pragma once
// The runtime's seedable random source.

#include <cstdint>
#include <random>

namespace velmora {

class Runtime;

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) : _engine(seed) {}
    void seed(uint64_t seed) { _engine.seed(seed); }
    // Integer in [min, max); min when the range is empty.
    int range(int min, int max);
    // Float in [min, max].
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 _engine;
};

// Shorthands for a runtime's source.
struct Random {
    static int range(Runtime& rt, int min, int max);
    static float range(Runtime& rt, float min, float max);
    static float value(Runtime& rt);
};

}  // namespace velmora
