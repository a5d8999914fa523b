// The peer for BM_Triggers: a general-purpose collision world with a dynamic-tree broadphase on
// exactly the same track (static colliders marked static, the runners moved each step, the
// narrowphase on, a pair counting when its shapes touch).
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TriggerTrack.h"

namespace velmora::bench {
namespace {

constexpr int RUNNER_GROUP = 1;
constexpr int STATIC_GROUP = 2;

btTransform poseOf(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

class PeerWorld {
public:
    explicit PeerWorld(const TriggerTrack& track)
        : _dispatcher(&_config),
          _world(&_dispatcher, &_broadphase, &_config),
          _box(btVector3(0.5f, 0.5f, 0.5f)),
          _sphere(TriggerTrack::RADIUS),
          _capsule(TriggerTrack::RADIUS, TriggerTrack::CAPSULE_HEIGHT - 2 * TriggerTrack::RADIUS),
          _runnerShape(TriggerTrack::RUNNER_RADIUS) {
        _world.setForceUpdateAllAabbs(false);
        _box.setMargin(0);
        _objects.reserve(track.items.size() + track.runners.size());
        for (const auto& item : track.items) {
            auto& o = add(item.kind == TriggerTrack::Kind::Box      ? static_cast<btCollisionShape*>(&_box)
                          : item.kind == TriggerTrack::Kind::Sphere ? static_cast<btCollisionShape*>(&_sphere)
                                                                    : &_capsule,
                          poseOf(item.position, item.rotation));
            o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            o.setActivationState(ISLAND_SLEEPING);
            _world.addCollisionObject(&o, STATIC_GROUP, RUNNER_GROUP);
        }
        for (const auto& r : track.runners) {
            auto& o = add(&_runnerShape, poseOf(r.start, {}));
            o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o.setActivationState(DISABLE_DEACTIVATION);
            _world.addCollisionObject(&o, RUNNER_GROUP, RUNNER_GROUP | STATIC_GROUP);
            _runners.push_back(&o);
        }
    }

    void restart(const TriggerTrack& track) {
        for (size_t i = 0; i < _runners.size(); ++i) _runners[i]->setWorldTransform(poseOf(track.runners[i].start, {}));
    }

    // Moves the runners by one step and returns the touching pairs.
    int step() {
        for (auto* r : _runners) {
            btTransform t = r->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0, 0, TriggerTrack::RUNNER_SPEED * TriggerTrack::STEP));
            r->setWorldTransform(t);
        }
        _world.performDiscreteCollisionDetection();
        int pairs = 0;
        for (int i = 0; i < _dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = _dispatcher.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= 0) {
                    ++pairs;
                    break;
                }
        }
        return pairs;
    }

    ~PeerWorld() {
        for (auto& o : _objects) _world.removeCollisionObject(o.get());
    }

private:
    btCollisionObject& add(btCollisionShape* shape, const btTransform& pose) {
        _objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *_objects.back();
        o.setCollisionShape(shape);
        o.setWorldTransform(pose);
        return o;
    }

    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    btBoxShape _box;
    btSphereShape _sphere;
    btCapsuleShape _capsule;
    btSphereShape _runnerShape;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<btCollisionObject*> _runners;
};

// Pairs over one iteration's steps in our world, for the agreement check.
long ourPairs(const TriggerTrack& track) {
    Runtime rt;
    rt.log().setEcho(false);
    auto runners = track.build(rt);
    rt.tick(TriggerTrack::STEP);
    auto& world = rt.service<PhysicsWorld>();
    track.restart(runners);
    long pairs = 0;
    for (int i = 0; i < TriggerTrack::STEPS; ++i) {
        world.integrate(TriggerTrack::STEP);
        pairs += static_cast<long>(world.findPairs().size());
    }
    return pairs;
}

void BM_TriggersBullet(benchmark::State& state) {
    TriggerTrack track(static_cast<int>(state.range(0)));
    PeerWorld peer(track);
    peer.step();
    long pairs = 0;
    for (auto _ : state) {
        peer.restart(track);
        pairs = 0;
        for (int i = 0; i < TriggerTrack::STEPS; ++i) pairs += peer.step();
    }
    const long ours = ourPairs(track);
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["our_pairs"] = static_cast<double>(ours);
    state.counters["step"] = perStep();
    if (std::abs(pairs - ours) > ours / 100) state.SkipWithError("the peer finds other pairs than our world");
}
BENCHMARK(BM_TriggersBullet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::bench
