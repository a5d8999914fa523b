#pragma once
// The trigger benchmarks' track, described once so that our world and the peer engine run the
// same colliders, runners and motion: `count` colliders spread over a 1000-unit track (boxes and
// spheres that are triggers, plain capsules), eight kinematic trigger spheres running along it.
//
//   TriggerTrack track(10000);
//   Runtime rt;
//   auto runners = track.build(rt);
//   for (auto _ : state) { track.restart(runners); for (int i = 0; i < TriggerTrack::STEPS; ++i) world.triggerStep(); }

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace velmora::bench {

struct TriggerTrack {
    enum class Kind { Box, Sphere, Capsule };
    struct Item {
        Kind kind;
        Vector3 position;
        Quaternion rotation;
    };
    struct Runner {
        Vector3 start;
    };

    // Steps per measured iteration: one second of play at 60 steps a second.
    static constexpr int STEPS = 60;
    static constexpr float STEP = 1.0f / 60;
    static constexpr float RUNNER_SPEED = 10;
    static constexpr float RUNNER_RADIUS = 0.5f;
    // Default collider shapes: unit box, sphere radius 0.5, capsule radius 0.5 and height 2 on Y.
    static constexpr float RADIUS = 0.5f;
    static constexpr float CAPSULE_HEIGHT = 2;

    std::vector<Item> items;
    std::vector<Runner> runners;

    explicit TriggerTrack(int count) {
        RandomSource random(7);
        items.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            Vector3 p{random.range(-5.0f, 5.0f), random.range(0.0f, 2.0f), random.range(0.0f, 1000.0f)};
            Quaternion q = Quaternion::euler(0, random.range(0.0f, 90.0f), 0);
            items.push_back({static_cast<Kind>(i % 3), p, q});
        }
        for (int i = 0; i < 8; ++i) runners.push_back({{static_cast<float>(i) - 4, 1, i * 120.0f}});
    }

    // Builds the track in `rt` and returns the runners' bodies.
    std::vector<Ref<Rigidbody>> build(Runtime& rt) const {
        for (const Item& item : items) {
            GameObject& o = rt.createObject("C");
            o.transform().setPosition(item.position);
            o.transform().setRotation(item.rotation);
            switch (item.kind) {
                case Kind::Box: o.addComponent<BoxCollider>()->isTrigger = true; break;
                case Kind::Sphere: o.addComponent<SphereCollider>()->isTrigger = true; break;
                case Kind::Capsule: o.addComponent<CapsuleCollider>(); break;
            }
        }
        std::vector<Ref<Rigidbody>> bodies;
        for (const Runner& r : runners) {
            GameObject& o = rt.createObject("Runner");
            o.transform().setPosition(r.start);
            o.addComponent<SphereCollider>()->isTrigger = true;
            auto body = o.addComponent<Rigidbody>();
            body->velocity = {0, 0, RUNNER_SPEED};
            bodies.push_back(body);
        }
        return bodies;
    }

    // Puts the runners back at their start.
    void restart(const std::vector<Ref<Rigidbody>>& bodies) const {
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->transform().setPosition(runners[i].start);
    }
};

// Seconds per trigger step, from iterations of STEPS steps each.
inline benchmark::Counter perStep() {
    return benchmark::Counter(TriggerTrack::STEPS,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace velmora::bench
