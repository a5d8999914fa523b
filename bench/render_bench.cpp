// One 540 × 960 frame drawn with GL (headless: Mesa's software GL) of 500 primitives and a UI; the braid's triangles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocCounter.h"

#include "app/render/FrameScene.h"
#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "app/render/TubeBuilder.h"
#include "platform/core/Log.h"

using namespace velmora;
using namespace velmora::app;

static void BM_RenderFrame(benchmark::State& state) {
    SdlSession sdl(false);
    std::string error;
    auto target = openHeadless(540, 960, 0, error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    Log log;
    log.setEcho(false);
    Renderer renderer(*target, log);

    FrameScene scene;
    scene.hasCamera = true;
    scene.camera = CameraView{{0, 6, -10}, Quaternion::euler(22, 0, 0)};
    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                                     PrimitiveShape::Capsule, PrimitiveShape::Quad};
    for (int i = 0; i < 500; ++i) {
        float x = static_cast<float>(i % 10) - 4.5f, z = static_cast<float>(i / 10) * 1.5f;
        scene.primitives.push_back({shapes[i % 5],
                                    {0.8f, 0.8f, 0.8f},
                                    Pose{{x, 0.4f, z}, Quaternion::euler(0, i * 7.0f, 0)},
                                    Color{0.2f + (i % 7) * 0.1f, 0.5f, 0.8f - (i % 5) * 0.1f}});
    }
    scene.labels.push_back({{0, 3, 8}, "Velmora", 1, Color::white()});
    for (int i = 0; i < 6; ++i) {
        UiItem item;
        item.hasRect = true;
        item.rect = UiRect{{540, 1700.0f - i * 200.0f}, {600, 150}, Color{0.2f, 0.3f, 0.8f, 0.9f}};
        item.hasText = true;
        item.text = UiText{item.rect.center, item.rect.size, "Button " + std::to_string(i), 56, Color::white()};
        scene.ui.push_back(item);
    }
    for (auto _ : state) {
        renderer.draw(scene);
        target->present();
    }
    state.counters["triangles"] = renderer.lastTriangleCount();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The character's braid as the front end draws it every frame: eight bones swung to one side, a
// 64 × 16 paintable surface a third painted, two dirt spots, and three strands of which two curl.
// Building its triangles (the frame then sends them to the graphics card as they are); the goal is
// ≤ 100 µs with no allocation once warm. The argument is the braid's scale: 1 at the start of a level, 2 at full
// length (the most rings a tube is given).
static void BM_BraidDraw(benchmark::State& state) {
    const auto scale = static_cast<float>(state.range(0));
    std::vector<WorldTube> tubes(4);
    WorldTube& braid = tubes[0];
    for (int i = 0; i < 8; ++i) {
        float f = static_cast<float>(i) / 7;
        braid.points.push_back(Vector3{0, 1.9f, -0.3f} + Vector3{1.2f * f * f, -0.6f * f, -3.0f * f} * scale);
    }
    braid.rootRadius = 0.15f;
    braid.tipRadius = 0.05f;
    braid.color = Color{0.54f, 0.29f, 0.13f, 1};
    braid.plaited = true;
    braid.paintRows = 64;
    braid.paintColumns = 16;
    for (int i = 0; i < 64 * 16; ++i) braid.paint.push_back(i % 3 == 0 ? Color{1, 0.8f, 0, 1} : braid.color);
    braid.spots = {{{0.2f, 1.6f, -1.5f}, 0.2f, Color{0.2f, 0.15f, 0.1f, 1}},
                   {{0.8f, 1.4f, -2.6f}, 0.2f, Color{0.2f, 0.15f, 0.1f, 1}}};
    const float curls[] = {0.5f, 0, 1};
    for (int k = 0; k < 3; ++k) {
        tubes[static_cast<size_t>(k) + 1].host = 0;
        tubes[static_cast<size_t>(k) + 1].strandAngle = 120.0f * static_cast<float>(k);
        tubes[static_cast<size_t>(k) + 1].curl = curls[k];
        tubes[static_cast<size_t>(k) + 1].color = Color{0.63f, 0.38f, 0.18f, 1};
    }
    TubeBuilder builder;
    TubeMesh mesh;
    builder.build(tubes, mesh);   // warm: buffers reach their size
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        builder.build(tubes, mesh);
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.counters["allocs_per_iter"] = bench::allocationsPerIteration(before, state);
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}
BENCHMARK(BM_BraidDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
