// Trigger sweep, spring bones and paint coverage, one step each.
#include <benchmark/benchmark.h>

#include "platform/paint/Paint.h"
#include "platform/physics/Physics.h"
#include "platform/springbone/SpringBone.h"

namespace velmora {
namespace {

// `count` colliders spread over a 1000-unit track, eight moving triggers on rigid bodies among them.
void buildTrack(Runtime& rt, int count) {
    rt.random().seed(7);
    for (int i = 0; i < count; ++i) {
        GameObject& o = rt.createObject("C");
        o.transform().setPosition({rt.random().range(-5.0f, 5.0f), rt.random().range(0.0f, 2.0f), rt.random().range(0.0f, 1000.0f)});
        o.transform().setEulerAngles({0, rt.random().range(0.0f, 90.0f), 0});
        switch (i % 3) {
            case 0: o.addComponent<BoxCollider>()->isTrigger = true; break;
            case 1: o.addComponent<SphereCollider>()->isTrigger = true; break;
            default: o.addComponent<CapsuleCollider>(); break;
        }
    }
    for (int i = 0; i < 8; ++i) {
        GameObject& o = rt.createObject("Runner");
        o.transform().setPosition({static_cast<float>(i) - 4, 1, i * 120.0f});
        o.addComponent<SphereCollider>()->isTrigger = true;
        o.addComponent<Rigidbody>()->velocity = {0, 0, 10};
    }
}

void BM_Triggers(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    buildTrack(rt, static_cast<int>(state.range(0)));
    rt.tick(1.0f / 60);
    auto& world = rt.service<PhysicsWorld>();
    for (auto _ : state) world.triggerStep();
}
BENCHMARK(BM_Triggers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TriggersBruteForce(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    buildTrack(rt, static_cast<int>(state.range(0)));
    auto& world = rt.service<PhysicsWorld>();
    for (auto _ : state) benchmark::DoNotOptimize(world.findPairsBruteForce());
}
BENCHMARK(BM_TriggersBruteForce)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SpringBone(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    GameObject& root = rt.createObject("Root");
    Transform* t = &root.transform();
    for (int i = 1; i < state.range(0); ++i) {
        GameObject& b = rt.createObject("Bone");
        b.transform().setParent(t, false);
        b.transform().setLocalPosition({0, 0, -0.25f});
        t = &b.transform();
    }
    auto spring = rt.createObject("Braid").addComponent<SpringBone>();
    spring->rootBones = {Ref<Transform>(&root.transform())};
    spring->gravityDir = {0, -1, -2};
    spring->gravityPower = 1;
    auto group = rt.createObject("Tool").addComponent<SpringBoneColliderGroup>();
    for (int i = 0; i < 8; ++i) group->colliders.push_back({{0.2f * i - 0.8f, -0.5f, -1.0f * i}, 0.4f});
    spring->colliderGroups = {group};
    float swing = 0;
    for (auto _ : state) {
        swing += 0.05f;
        root.transform().setEulerAngles({0, std::sin(swing) * 60, 0});
        spring->simulate(1.0f / 60);
    }
}
BENCHMARK(BM_SpringBone)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_Paint(benchmark::State& state) {
    Runtime rt;
    rt.log().setEcho(false);
    GameObject& braid = rt.createObject("Braid");
    auto surface = braid.addComponent<PaintableSurface>();
    surface->columns = 64;
    surface->rows = 256;
    surface->length = 10;
    surface->radius = 0.2f;
    braid.addComponent<CoverageCounter>();
    std::vector<Ref<PaintBrush>> brushes;
    for (int i = 0; i < 4; ++i) {
        auto b = rt.createObject("Brush").addComponent<PaintBrush>();
        b->radius = 0.6f;
        b->mode = i == 3 ? PaintMode::Erase : PaintMode::Paint;
        brushes.push_back(b);
    }
    auto& paint = rt.service<PaintSystem>();
    float z = 0;
    for (auto _ : state) {
        z = z > 10 ? 0 : z + 0.05f;
        for (int i = 0; i < 4; ++i) brushes[i]->transform().setPosition({0.1f * i, 0, z + i});
        paint.lateStep();
    }
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
