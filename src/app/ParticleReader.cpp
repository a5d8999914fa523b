/*
 * Turns each playing particle system into a burst of boxes computed afresh from the play time,
 * with no particle state kept between frames. `readParticles` derives a seed from the object's
 * name and play count, and `addBurst` hashes it into directions, speeds and spins.
 */
#include "app/ParticleReader.h"

#include <string>

#include "platform/core/Runtime.h"
#include "platform/render/ParticleSystem.h"

namespace velmora::app {
namespace {

// A small, fixed hash to a float in [0, 1): the same scatter on every machine.
float unit(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // Only the top 24 bits are kept: a float holds them exactly, so the result cannot round up to
    // 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

uint32_t nameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

void addBurst(Vector3 origin, float time, float duration, float speed, float size, Color color, uint32_t seed,
              FrameScene& out) {
    // Also guards the division below; at `time == duration` the cubes are still added, with zero
    // alpha.
    if (duration <= 0 || time < 0 || time > duration) return;
    const float life = time / duration;
    for (int i = 0; i < PARTICLES_PER_BURST; ++i) {
        uint32_t k = seed * 977u + static_cast<uint32_t>(i) * 7919u;
        // The upward part is at least 0.4, so the vector is never zero when normalized.
        Vector3 dir{unit(k) * 2 - 1, 0.4f + unit(k + 1), unit(k + 2) * 2 - 1};
        dir = dir.normalized() * (speed * (0.6f + 0.6f * unit(k + 3)));
        Vector3 at = origin + dir * time + Vector3{0, -0.5f * PARTICLE_GRAVITY * time * time, 0};
        float s = size * (1 - 0.6f * life);
        Quaternion spin = Quaternion::euler(unit(k + 4) * 360 + time * 300, unit(k + 5) * 360, time * 200);
        out.primitives.push_back(
            {PrimitiveShape::Box, {s, s, s}, Pose{at, spin}, Color{color.r, color.g, color.b, color.a * (1 - life)}});
    }
}

void readParticles(Runtime& rt, FrameScene& out) {
    for (auto& p : rt.findObjectsOfType<ParticleSystem>()) {
        if (!p->enabled() || !p->isPlaying()) continue;
        // Systems with the same name and play count scatter alike.
        uint32_t seed = nameSeed(p->gameObject().name()) + static_cast<uint32_t>(p->playCount()) * 131u;
        addBurst(p->transform().position(), p->time(), p->duration, p->startSpeed, p->startSize, p->color, seed, out);
    }
}

}  // namespace velmora::app
