// The peer for BM_Triggers: a general-purpose collision world on exactly the same track (static
// colliders marked static and in their own filter group, the runners moved each step and their
// bounds updated by hand, the narrowphase on, a pair counting when its shapes touch), set up the
// ways a Bullet user would for a few moving trigger spheres among many statics. Each world is
// stepped untimed until its broadphase has settled, so the timing sees the trigger work and not
// the rebalancing of a new tree.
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

struct Setup {
    enum class Broadphase { AxisSweep, DynamicTree };
    Broadphase broadphase;
    float prediction;    // the dynamic tree's velocity prediction (0: none)
    bool contactTests;   // a contactTest per runner against a world holding only the statics
    bool sphereBox;      // Bullet's own sphere–box algorithm in place of its general convex one
    bool operator==(const Setup&) const = default;
};

btTransform poseOf(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// Counts the objects a contactTest finds touching the queried one.
struct TouchCount : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const btCollisionObject* last = nullptr;
    int count = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject()
                                                                         : a->getCollisionObject();
        if (cp.getDistance() <= 0 && other != last) {
            last = other;
            ++count;
        }
        return 0;
    }
};

class PeerWorld {
public:
    PeerWorld(const TriggerTrack& track, const Setup& setup)
        : _setup(setup),
          _count(static_cast<int>(track.items.size())),
          _dispatcher(&_config),
          _box(btVector3(0.5f, 0.5f, 0.5f)),
          _sphere(TriggerTrack::RADIUS),
          _capsule(TriggerTrack::RADIUS, TriggerTrack::CAPSULE_HEIGHT - 2 * TriggerTrack::RADIUS),
          _runnerShape(TriggerTrack::RUNNER_RADIUS) {
        const int handles = _count + static_cast<int>(track.runners.size()) + 1;
        if (setup.broadphase == Setup::Broadphase::AxisSweep) {
            // Without the ray-test tree it would keep beside the sweep: nothing here casts rays.
            _broadphase = std::make_unique<bt32BitAxisSweep3>(btVector3(-10, -5, -10), btVector3(10, 10, 1010),
                                                              static_cast<unsigned>(handles), nullptr, true);
        } else {
            auto tree = std::make_unique<btDbvtBroadphase>();
            tree->setVelocityPrediction(setup.prediction);
            _tree = tree.get();
            _broadphase = std::move(tree);
        }
        if (setup.sphereBox) {
            _boxSphere.m_swapped = true;
            _dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_sphereBox);
            _dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &_boxSphere);
            // contactTest asks the dispatcher's closest-point table.
            _dispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_sphereBox);
            _dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &_boxSphere);
        }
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
            if (!setup.contactTests) _world->addCollisionObject(&o, RUNNER_GROUP, RUNNER_GROUP | STATIC_GROUP);
            _runners.push_back(&o);
        }
        // Nothing moves in the statics' world: its tree is built once, top down.
        if (setup.contactTests && _tree) _tree->optimize();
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
        return _setup.contactTests ? contactPairs() : worldPairs();
    }

    ~PeerWorld() {
        for (auto& o : _objects)
            if (o->getBroadphaseHandle()) _world->removeCollisionObject(o.get());
    }

    bool builtFor(const Setup& setup, int count) const { return _setup == setup && _count == count; }

private:
    btCollisionObject& add(btCollisionShape* shape, const btTransform& pose) {
        _objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *_objects.back();
        o.setCollisionShape(shape);
        o.setWorldTransform(pose);
        return o;
    }

    int worldPairs() {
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

    int contactPairs() {
        int pairs = 0;
        for (auto* r : _runners) {
            TouchCount touches;
            touches.self = r;
            touches.m_collisionFilterGroup = RUNNER_GROUP;
            touches.m_collisionFilterMask = STATIC_GROUP;
            _world->contactTest(r, touches);
            pairs += touches.count;
        }
        // The runners among themselves: a bounds check, then the pair's own test.
        for (size_t i = 0; i < _runners.size(); ++i)
            for (size_t j = i + 1; j < _runners.size(); ++j) {
                btVector3 loA, hiA, loB, hiB;
                _runners[i]->getCollisionShape()->getAabb(_runners[i]->getWorldTransform(), loA, hiA);
                _runners[j]->getCollisionShape()->getAabb(_runners[j]->getWorldTransform(), loB, hiB);
                if (!TestAabbAgainstAabb2(loA, hiA, loB, hiB)) continue;
                TouchCount touches;
                touches.self = _runners[i];
                _world->contactPairTest(_runners[i], _runners[j], touches);
                pairs += touches.count;
            }
        return pairs;
    }

    // The dynamic tree moves leaves that stand still into its static set, a share of them each
    // step, and rebalances that set as they come; the sweep and the statics' world have nothing
    // left to do once built.
    bool settled() const {
        if (!_tree || _setup.contactTests) return true;
        return _tree->m_fixedleft == 0 && _tree->m_sets[0].m_leaves <= static_cast<int>(_runners.size());
    }

    void settle(const TriggerTrack& track) {
        constexpr int MAX_ROUNDS = 1000;
        for (int round = 0; round < MAX_ROUNDS && (round < 2 || !settled()); ++round) {
            restart(track);
            for (int i = 0; i < TriggerTrack::STEPS; ++i) step();
        }
    }

    const Setup _setup;
    const int _count;
    btDefaultCollisionConfiguration _config;
    btCollisionDispatcher _dispatcher;
    btSphereBoxCollisionAlgorithm::CreateFunc _sphereBox, _boxSphere;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    btDbvtBroadphase* _tree = nullptr;   // the broadphase, when it is the dynamic tree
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
PeerWorld& peerFor(const TriggerTrack& track, const Setup& setup) {
    static std::unique_ptr<PeerWorld> last;
    const int count = static_cast<int>(track.items.size());
    if (!last || !last->builtFor(setup, count)) {
        last.reset();
        last = std::make_unique<PeerWorld>(track, setup);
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

void BM_TriggersBulletSetup(benchmark::State& state, Setup setup) {
    TriggerTrack track(static_cast<int>(state.range(0)));
    PeerWorld& peer = peerFor(track, setup);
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

using B = Setup::Broadphase;
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, AxisSweep, Setup{B::AxisSweep, 0, false, false})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, AxisSweepSphereBox, Setup{B::AxisSweep, 0, false, true})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, Tree, Setup{B::DynamicTree, 0, false, false})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, TreeSphereBox, Setup{B::DynamicTree, 0, false, true})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, TreePredicted, Setup{B::DynamicTree, 1, false, false})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, TreePredictedSphereBox, Setup{B::DynamicTree, 1, false, true})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, ContactTest, Setup{B::DynamicTree, 0, true, false})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TriggersBulletSetup, ContactTestSphereBox, Setup{B::DynamicTree, 0, true, true})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::bench
