// One software-rendered 540 × 960 frame of 500 primitives and a UI.
#include <benchmark/benchmark.h>

#include <string>

#include "app/FrameScene.h"
#include "app/RenderTarget.h"
#include "app/Renderer.h"
#include "platform/core/Log.h"

using namespace velmora;
using namespace velmora::app;

static void BM_RenderFrame(benchmark::State& state) {
    SdlSession sdl(false);
    std::string error;
    auto target = openHeadless(error);
    if (!target) {
        state.SkipWithError(error.c_str());
        return;
    }
    Log log;
    log.setEcho(false);
    Renderer renderer(target->renderer(), target->width(), target->height(), log);

    FrameScene scene;
    scene.hasCamera = true;
    scene.camera = CameraView{{0, 6, -10}, Quaternion::euler(22, 0, 0)};
    const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                                     PrimitiveShape::Capsule, PrimitiveShape::Quad};
    for (int i = 0; i < 500; ++i) {
        float x = static_cast<float>(i % 10) - 4.5f, z = static_cast<float>(i / 10) * 1.5f;
        scene.primitives.push_back({shapes[i % 5], {0.8f, 0.8f, 0.8f}, Pose{{x, 0.4f, z}, Quaternion::euler(0, i * 7.0f, 0)},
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
