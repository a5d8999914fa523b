// The peer for BM_Triggers: a general-purpose collision world on exactly the same track (static
// colliders marked static and in their own filter group, the runners moved each step and only
// their bounds updated, by hand, the narrowphase on, a pair counting when its shapes touch), set
// up as a Bullet user would for a few moving trigger spheres among many statics. Of the set-ups
// tried (the axis sweep; the dynamic tree, with and without velocity prediction; a contactTest per
// runner against a world of statics; each with and without the sphere-box algorithm) the axis
// sweep with Bullet's own sphere-box algorithm was the fastest at 1,000, 10,000 and 100,000
// colliders. Its authors mark that algorithm as less tested; without it the sweep was 2.5 to 4
// times slower here. The world is stepped untimed until it has settled, so the timing sees the
// trigger work and not the making of a new broadphase.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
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
        : _count(static_cast<int>(track.items.size())),
          _dispatcher(&_config),
          _box(btVector3(0.5f, 0.5f, 0.5f)),
          _sphere(TriggerTrack::RADIUS),
          _capsule(TriggerTrack::RADIUS, TriggerTrack::CAPSULE_HEIGHT - 2 * TriggerTrack::RADIUS),
          _runnerShape(TriggerTrack::RUNNER_RADIUS) {
        const int handles = _count + static_cast<int>(track.runners.size()) + 1;
        // Without the ray-test tree it would keep beside the sweep: nothing here casts rays.
        _broadphase = std::make_unique<bt32BitAxisSweep3>(btVector3(-10, -5, -10), btVector3(10, 10, 1010),
                                                          static_cast<unsigned>(handles), nullptr, true);
        _boxSphere.m_swapped = true;
        _dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_sphereBox);
        _dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &_boxSphere);
        _world = std::make_unique<btCollisionWorld>(&_dispatcher, _broadphase.get(), &_config);
        _world->setForceUpdateAllAabbs(false);
        _box.setMargin(0);
        _objects.reserve(track.items.size() + track.runners.size());
        for (const auto& item : track.items) {
            auto& o = add(item.kind == TriggerTrack::Kind::Box      ? static_cast<btCollisionShape*>(&_box)
                          : item.kind == TriggerTrack::Kind::Sphere ? static_cast<btCollisionShape*>(&_sphere)
                                                                    : &_capsule,
                          poseOf(item.position, item.rotation));
            o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            o.setActivationState(ISLAND_SLEEPING);
            _world->addCollisionObject(&o, STATIC_GROUP, RUNNER_GROUP);
        }
        for (const auto& r : track.runners) {
            auto& o = add(&_runnerShape, poseOf(r.start, {}));
            o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            o.setActivationState(DISABLE_DEACTIVATION);
            _world->addCollisionObject(&o, RUNNER_GROUP, RUNNER_GROUP | STATIC_GROUP);
            _runners.push_back(&o);
        }
        settle(track);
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
        for (auto* r : _runners) _world->updateSingleAabb(r);
        _world->computeOverlappingPairs();
        _dispatcher.dispatchAllCollisionPairs(_broadphase->getOverlappingPairCache(), _world->getDispatchInfo(),
                                              &_dispatcher);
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
        for (auto& o : _objects) _world->removeCollisionObject(o.get());
    }

    int count() const { return _count; }

private:
    btCollisionObject& add(btCollisionShape* shape, const btTransform& pose) {
        _objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *_objects.back();
        o.setCollisionShape(shape);
        o.setWorldTransform(pose);
        return o;
    }

    // Untimed rounds until one ends with as many pairs in the cache as the last: the sweep keeps
    // its lists sorted as colliders are added, so what is left to settle is the first pairs being
    // made.
    void settle(const TriggerTrack& track) {
        constexpr int MAX_ROUNDS = 100;
        int last = -1;
        for (int round = 0; round < MAX_ROUNDS; ++round) {
            restart(track);
            for (int i = 0; i < TriggerTrack::STEPS; ++i) step();
            const int now = _broadphase->getOverlappingPairCache()->getNumOverlappingPairs();
            if (now == last) break;
            last = now;
        }
    }

    const int _count;
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btSphereBoxCollisionAlgorithm::CreateFunc _sphereBox, _boxSphere;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;
    btBoxShape _box;
    btSphereShape _sphere;
    btCapsuleShape _capsule;
    btSphereShape _runnerShape;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<btCollisionObject*> _runners;
};

// The last world built: repetitions reuse it, as building the sweep for 100,000 colliders takes
// a minute or more.
PeerWorld& peerFor(const TriggerTrack& track) {
    static std::unique_ptr<PeerWorld> last;
    if (!last || last->count() != static_cast<int>(track.items.size())) {
        last.reset();
        last = std::make_unique<PeerWorld>(track);
    }
    return *last;
}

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
    PeerWorld& peer = peerFor(track);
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
