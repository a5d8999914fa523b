#pragma once
// Particle bursts as primitives: while a ParticleSystem plays, PARTICLES_PER_BURST small cubes of
// its colour fly out of its object's position at `startSpeed`, fall, spin, shrink and fade over
// its `duration`. Each play scatters them differently (seeded by the play count), the same way in
// every run.
//
//   readParticles(rt, frame);   // appends to frame.primitives

#include <cstdint>

#include "app/render/FrameScene.h"

namespace velmora {
class Runtime;
class ParticleSystem;
}  // namespace velmora

namespace velmora::app {

inline constexpr int PARTICLES_PER_BURST = 14;
inline constexpr float PARTICLE_GRAVITY = 6;   // world units per second², downward

// The particles of one system at `time` seconds into a play of `duration` (none past the end).
void addBurst(Vector3 origin, float time, float duration, float speed, float size, Color color, uint32_t seed,
              FrameScene& out);
void readParticles(Runtime& rt, FrameScene& out);

}  // namespace velmora::app
