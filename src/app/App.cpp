#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>
#include <string>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/DevCommands.h"
#include "app/FrameLoop.h"
#include "app/InputBridge.h"
#include "app/RenderTarget.h"
#include "app/Renderer.h"
#include "app/SceneReader.h"
#include "app/Screenshots.h"
#include "framework/core/LevelLoader.h"
#include "game/GameTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/PlatformTypes.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiService.h"

namespace velmora::app {
namespace {

constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr int DEFAULT_FRAME_RATE = 60;

// False with `error` set when the store cannot be opened.
bool setUpRuntime(Runtime& rt, const Options& o, std::string& error) {
    rt.random().seed(o.seed);
    try {
        std::optional<std::string> dir;
        if (!o.dataDir.empty()) dir = o.dataDir;
        std::vector<std::string> warnings;
        std::filesystem::path data = dataDirectory(dir);
        rt.setStore(KeyValueStore::openFile(data / STORE_FILE_NAME, &warnings));
        for (auto& w : warnings) rt.log().warning(w);
        rt.service<AnalyticsJournal>().setDirectory(data);
    } catch (const std::exception& e) {
        error = std::string("cannot open the saved progress: ") + e.what();
        return false;
    }
    rt.assets().setRoot(o.assets);
    TypeRegistry& types = rt.registry();
    registerPlatformTypes(types);
    registerGameTypes(types);
    registerDemoTypes(types);
    if (o.testScene) RoruzaVIRovudarodizor::Core::LevelLoader::EnableTestScene(*o.testScene);
    return true;
}

int run(const Options& o) {
    bool headless = o.headless;
    if (!headless && !displayAvailable()) {
        std::puts("No display found; running headless.");
        headless = true;
    }
    SdlSession sdl(!headless);
    if (!headless && !sdl.videoStarted()) {
        std::printf("No display found (%s); running headless.\n", sdl.videoError().c_str());
        headless = true;
    }
    std::string error;
    std::unique_ptr<RenderTarget> target;
    if (!headless) {
        target = openWindow("Velmora", error);
        if (!target) {
            std::printf("No display found (%s); running headless.\n", error.c_str());
            headless = true;
        }
    }
    if (!target) target = openHeadless(error);
    if (!target) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    Screenshots shots(o.screenshots, o.every);
    if (!shots.prepare(error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }

    Runtime rt;
    if (!setUpRuntime(rt, o, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    DevCommands dev(rt, o.winLevel, headless);
    std::unique_ptr<Autoplay> autoplay = o.autoplay ? std::make_unique<Autoplay>(rt) : nullptr;
    bool sceneLoaded = false;
    rt.sceneLoaded.add([&](Scene&) { sceneLoaded = true; });
    rt.loadScene(o.scene);

    Renderer renderer(target->renderer(), target->width(), target->height(), rt.log());
    InputBridge bridge(rt.service<InputService>());
    UiService::ensure(rt);
    FrameScene frame;
    const int limit = headless ? o.headlessFrames() : o.frames.value_or(-1);
    int frames = 0;
    bool quit = false;
    auto last = std::chrono::steady_clock::now();
    int failure = 0;
    auto frameStep = [&]() -> bool {
        if (quit || (limit >= 0 && frames >= limit)) return false;
        float dt = FIXED_STEP;
        if (!headless) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) quit = true;
                bridge.handle(e, target->windowSize());
                dev.handle(e);
            }
            if (quit) return false;
            int fps = rt.time().targetFrameRate > 0 ? rt.time().targetFrameRate : DEFAULT_FRAME_RATE;
#ifdef __EMSCRIPTEN__
            // The browser paces the frames; waiting here would stall the page.
            auto now = std::chrono::steady_clock::now();
            dt = browserFrameStep(std::chrono::duration<float>(now - last).count(), fps);
            last = now;
#else
            // Real time in a window, held to the target frame rate.
            auto frameTime = std::chrono::duration<double>(1.0 / fps);
            auto now = std::chrono::steady_clock::now();
            if (now - last < frameTime)
                SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(frameTime - (now - last)).count()));
            now = std::chrono::steady_clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
#endif
        }
        rt.tick(dt);
        dev.afterTick();
        if (autoplay) autoplay->afterTick();
        if (frames == 0 && !sceneLoaded) {
            std::fprintf(stderr, "velmora: the first scene '%s' could not be loaded (see the log above)\n",
                         o.scene.c_str());
            failure = 1;
            return false;
        }
        ++frames;
        // Off screen, only the frames that become pictures need drawing.
        const bool lastFrame = limit >= 0 && frames >= limit;
        if (!headless || shots.due(frames) || (lastFrame && shots.enabled())) {
            readFrame(rt, frame);
            renderer.draw(frame);
            target->present();
        }
        if (shots.due(frames) && !shots.save(target->capture(), frames, error))
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return true;
    };
    runFrameLoop(frameStep);
    if (failure) return failure;
    if (frames > 0 && !shots.save(target->capture(), frames, error)) std::fprintf(stderr, "velmora: %s\n", error.c_str());
    std::printf("velmora: %d frames from scene '%s' to '%s' (%s), %zu screenshots written%s%s\n", frames,
                o.scene.c_str(), rt.activeScene().name().c_str(), headless ? "headless" : "window", shots.written().size(), shots.enabled() ? " to " : "",
                shots.enabled() ? o.screenshots.c_str() : "");
    return 0;
}

}  // namespace
}  // namespace velmora::app

int runApp(int argc, char** argv) {
    using namespace velmora::app;
    CommandLine cl = parseCommandLine(argc, argv);
    if (!cl.run) {
        std::fputs(cl.message.c_str(), cl.exitCode ? stderr : stdout);
        return cl.exitCode;
    }
    return run(cl.options);
}
