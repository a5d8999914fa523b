#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/ContactSheet.h"
#include "app/CurtainFade.h"
#include "app/Demo.h"
#include "app/DevCommands.h"
#include "app/DevControls.h"
#include "app/FinishPayout.h"
#include "app/FrameLoop.h"
#include "app/FrameStats.h"
#include "app/GateChangeFeedback.h"
#include "app/HapticStandIn.h"
#include "app/InputBridge.h"
#include "app/LevelChecker.h"
#include "app/LiveReload.h"
#include "app/Recorder.h"
#include "app/Replayer.h"
#include "app/RunEnd.h"
#include "app/SaveNoticeHook.h"
#include "app/SceneReader.h"
#include "app/SceneryHook.h"
#include "app/Screenshots.h"
#include "app/Sound.h"
#include "app/SoundCues.h"
#include "app/StoreLog.h"
#include "app/UiDump.h"
#include "app/render/RenderTarget.h"
#include "app/render/RenderThread.h"
#include "app/render/TriangleCensus.h"
#include "framework/core/LevelLoader.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/DataFolderLock.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiService.h"

namespace velmora::app {
namespace {

constexpr float FIXED_STEP = 1.0f / 60.0f;
constexpr int DEFAULT_FRAME_RATE = 60;
// Lines the game keeps in memory: every line is printed as it comes, and a long play logs a few
// hundred a second, which the default capacity let grow by megabytes before it trims.
constexpr size_t PLAY_LOG_ENTRIES = 2048;
// The census reads a frame's every triangle: one frame in this many, so a long run stays quick.
constexpr int CENSUS_EVERY = 60;
#ifdef __EMSCRIPTEN__
// The page has no threads: a frame is drawn as the browser's next frame starts, so that its GPU
// works on it while the game steps.
constexpr RenderThread::Mode RENDER_MODE = RenderThread::Mode::Deferred;
#else
// The game's next tick runs while the last frame is drawn.
constexpr RenderThread::Mode RENDER_MODE = RenderThread::Mode::Threaded;
#endif

// False with `error` set when the store cannot be opened or another game uses its directory;
// `lock` keeps the directory to this game while it runs.
bool setUpRuntime(Runtime& rt, const Options& o, std::unique_ptr<DataFolderLock>& lock, std::string& error) {
    rt.random().seed(o.seed);
    rt.log().setCapacity(PLAY_LOG_ENTRIES);
    try {
        std::vector<std::string> warnings;
        if (!o.replay.empty() && !o.dataDir) {
            // A replay without a data directory leaves the player's files alone.
            rt.setStore(KeyValueStore::openMemory());
        } else {
            std::filesystem::path data = dataDirectory(o.dataDir);
            lock = DataFolderLock::take(data, &warnings);
            rt.setStore(
                KeyValueStore::openFile(data / STORE_FILE_NAME, &warnings, KeyValueStore::CommitThread::Writer));
            for (auto& w : warnings) rt.log().warning(w);
            rt.service<AnalyticsJournal>().setDirectory(data);
            rt.service<AnalyticsJournal>().useOutbox(rt.store());
        }
    } catch (const DataFolderInUse& e) {
        error = std::string("Velmora is already running with this data folder (") + e.what() + ")";
        return false;
    } catch (const std::exception& e) {
        error = std::string("cannot open the saved progress: ") + e.what();
        return false;
    }
    rt.assets().setRoot(o.assets);
    TypeRegistry& types = rt.registry();
    registerPlatformTypes(types);
    registerGameTypes(types);
    registerDemoTypes(types);
    if (o.testScene) RoruzaVIRovudarodizor::Core::LevelLoader::EnableTestScene(rt, *o.testScene);
    return true;
}

// Prints whether the replay ended as its recording did; 0 when it did.
int reportReplay(const Replay& replay, const Replayer& replayer, const RunEnd& end, const RendererInfo& drawnWith) {
    std::vector<std::string> differences;
    if (!replayer.divergence().empty()) differences.push_back(replayer.divergence());
    if (!replay.end) {
        std::printf("velmora: replayed %d frames; the recording has no end to compare with\n", end.frames);
        for (const std::string& d : differences) std::fprintf(stderr, "velmora: the replay differs: %s\n", d.c_str());
        return differences.empty() ? 0 : 1;
    }
    // Another GL, multisampling or size draws other pixels: the last frame then says nothing.
    const bool sameTarget = replay.header.renderer == drawnWith;
    for (std::string& d : compareRunEnds(*replay.end, end, sameTarget)) differences.push_back(std::move(d));
    if (differences.empty()) {
        std::printf("velmora: the replay matches its recording: store (%zu key%s), analytics (%d event%s)%s\n",
                    end.store.size(), end.store.size() == 1 ? "" : "s", end.analyticsEvents,
                    end.analyticsEvents == 1 ? "" : "s",
                    sameTarget ? ", last frame" : "; the last frame was drawn another way and is not compared");
        return 0;
    }
    std::fprintf(stderr, "velmora: the replay differs from its recording:\n");
    for (const std::string& d : differences) std::fprintf(stderr, "  %s\n", d.c_str());
    return 1;
}

// By value: in the browser the run outlives the caller.
FrameLoop run(Options o, std::optional<Replay> replay) {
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
        target = openWindow("Velmora", o.width, o.height, o.msaa, error);
        if (!target) {
            std::printf("No display found (%s); running headless.\n", error.c_str());
            headless = true;
        }
    }
    if (!target) target = openHeadless(o.width, o.height, o.msaa.value_or(0), error);
    if (!target) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        co_return 1;
    }
    Screenshots shots(o.screenshots, o.every);
    if (!shots.prepare(error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        co_return 1;
    }

    std::unique_ptr<DataFolderLock> folderLock;
    Runtime rt;
    if (!setUpRuntime(rt, o, folderLock, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        co_return 1;
    }
    DevCommands dev(rt, o.winLevel, headless, o.coins);
    DevControls devControls(rt, o.dev);
    std::unique_ptr<Recorder> recorder;
    try {
        if (replay && !startFromRecordedStore(rt, replay->header.store, error)) {
            std::fprintf(stderr, "velmora: --replay: %s\n", error.c_str());
            co_return 1;
        }
        if (!o.record.empty()) {
            recorder = std::make_unique<Recorder>(rt, dev);
            const ReplayHeader header{o.seed,         o.scene, o.testScene, headless, rt.store().contents(),
                                      target->info(), o.dev};
            if (!recorder->open(o.record, header, error)) {
                std::fprintf(stderr, "velmora: --record: %s\n", error.c_str());
                co_return 1;
            }
        }
    } catch (const StorageError& e) {
        std::fprintf(stderr, "velmora: %s: %s\n", replay ? "--replay" : "--record", e.what());
        co_return 1;
    }
    int frames = 0;
    StoreLog storeLog(rt.store(), [&frames] { return frames; });
    if (!o.storeLog.empty() && !storeLog.open(o.storeLog, error)) {
        std::fprintf(stderr, "velmora: --store-log: %s\n", error.c_str());
        co_return 1;
    }
    std::unique_ptr<Replayer> replayer = replay ? std::make_unique<Replayer>(*replay, rt, dev) : nullptr;
    // Headless runs never open an audio device.
    std::unique_ptr<SoundPlayer> sound = headless || o.mute ? nullptr : std::make_unique<SoundPlayer>(rt.log());
    HapticStandIn pulse(rt);
    std::unique_ptr<SoundCues> cues = sound ? std::make_unique<SoundCues>(rt, *sound) : nullptr;
    // File edits cannot be replayed, so recordings and replays play the content as it was loaded.
    std::unique_ptr<LiveReload> live = headless || recorder || replayer ? nullptr : std::make_unique<LiveReload>(rt);
    std::unique_ptr<Autoplay> autoplay = o.autoplay ? std::make_unique<Autoplay>(rt) : nullptr;
    SaveNoticeHook saveNotice(rt);
    GateChangeFeedback gateChanges(rt);
    FinishPayout payout(rt);
    CurtainFade curtain(rt);
    SceneryHook scenery(rt);
    // In the order each step runs them: the recorder (or the replayer) marks the tick done before
    // the development commands and the autoplay act, so what they do counts as after the tick.
    UiDump uiDump(o.uiDump, o.every, target->width(), target->height(), rt.log());
    if (!uiDump.open(error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        co_return 1;
    }
    std::vector<FrameHook*> hooks;
    for (FrameHook* h :
         std::initializer_list<FrameHook*>{replayer.get(), recorder.get(), &dev, autoplay.get(), &pulse, cues.get(),
                                           live.get(), &saveNotice, &gateChanges, &payout, &curtain, &scenery})
        if (h) hooks.push_back(h);
    // Last: it writes down the frame as every other hook left it.
    if (uiDump.enabled()) hooks.push_back(&uiDump);
    bool sceneLoaded = false;
    rt.sceneLoaded.add([&](Scene&) { sceneLoaded = true; });
    rt.loadScene(o.scene);

    RenderThread painter(*target, rt.log(), RENDER_MODE);
    InputBridge bridge(rt.service<InputService>());
    UiService::ensure(rt);
    FrameScene frame;
    const int limit = headless ? o.headlessFrames() : o.frames.value_or(-1);
    bool quit = false;
    auto last = std::chrono::steady_clock::now();
    int failure = 0;
    FrameStats stats;
    TriangleCensus census;
    int censusFrames = 0;
    auto frameStep = [&]() -> bool {
        painter.drawHandedOver();
        if (quit || (limit >= 0 && frames >= limit)) return false;
        float dt = FIXED_STEP;
        // SDL turns SIGTERM and SIGINT into a quit event; off screen it is the only event read.
        if (headless && sdl.quitRequested()) return false;
        if (!headless) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) quit = true;
                if (replayer) continue;   // a replay reads no real input
                bridge.handle(e, target->windowSize());
                for (FrameHook* h : hooks) h->handle(e);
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
                SDL_Delay(
                    static_cast<Uint32>(std::chrono::duration<double, std::milli>(frameTime - (now - last)).count()));
            now = std::chrono::steady_clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
#endif
        }
        if (o.frameStats) stats.begin();
        for (FrameHook* h : hooks) h->beforeTick(dt);
        rt.tick(dt);
        for (FrameHook* h : hooks) h->afterTick();
        for (FrameHook* h : hooks) h->frameDone();
        if (frames == 0 && !sceneLoaded) {
            std::fprintf(stderr, "velmora: the first scene '%s' could not be loaded (see the log above)\n",
                         o.scene.c_str());
            failure = 1;
            return false;
        }
        ++frames;
        // Off screen, only the frames that become pictures need drawing; the UI dump reads a frame
        // without drawing it.
        const bool lastFrame = limit >= 0 && frames >= limit;
        const bool counted = o.triangleCensus && frames % CENSUS_EVERY == 0;
        const bool drawn = !headless || o.frameStats || shots.due(frames) || counted ||
                           (lastFrame && (shots.enabled() || recorder || replayer));
        if (drawn || uiDump.due(frames)) {
            readFrame(rt, frame);
            for (const FrameHook* h : hooks) h->addOverlay(frame);
        }
        if (counted) {
            census.add(countTriangles(frame, o.width, o.height));
            ++censusFrames;
        }
        if (drawn) {
            if (o.frameStats) stats.presented(painter.finish());
            painter.submit(frame);
        }
        if (o.frameStats) stats.end();
        if (shots.due(frames) && !shots.save(painter.capture(), frames, error))
            std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return true;
    };
    do {
        if (co_await FrameLoop::next()) last = std::chrono::steady_clock::now();
    } while (frameStep());
    // What the last frames saved is committed, logged and exported before anything closes.
    rt.store().flush();
    if (failure) co_return failure;
    if (o.frameStats) stats.presented(painter.finish());
    if (frames > 0 && !shots.save(painter.capture(), frames, error))
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
    if (!o.contactSheet.empty() && !writeContactSheet(shots.written(), o.contactSheet, error))
        std::fprintf(stderr, "velmora: --contact-sheet: %s\n", error.c_str());
    std::string finalFrame;
    int status = 0;
    if (recorder || replayer) {
        RunEnd end;
        try {
            end = captureRunEnd(rt, frames, frames > 0 ? painter.capture() : nullptr);
        } catch (const StorageError& e) {
            std::fprintf(stderr, "velmora: the end of the run could not be read: %s\n", e.what());
            co_return 1;
        }
        finalFrame = ", final frame " + end.frameHash;
        if (recorder && !recorder->finish(end, error)) {
            std::fprintf(stderr, "velmora: --record: %s\n", error.c_str());
            status = 1;
        }
        if (replayer) status = reportReplay(*replay, *replayer, end, target->info());
    }
    if (o.frameStats) std::fputs(stats.summary().c_str(), stdout);
    if (o.triangleCensus) std::fputs(census.summary(censusFrames).c_str(), stdout);
    std::printf("velmora: %d frames from scene '%s' to '%s' (%s), %zu screenshots written%s%s%s\n", frames,
                o.scene.c_str(), rt.activeScene().name().c_str(), headless ? "headless" : "window",
                shots.written().size(), shots.enabled() ? " to " : "", shots.enabled() ? o.screenshots.c_str() : "",
                finalFrame.c_str());
    co_return status;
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
    if (cl.options.checkLevels) return runLevelCheck(cl.options.assets, std::cout);
    std::optional<Replay> replay;
    if (!cl.options.replay.empty()) {
        std::string error;
        replay = readReplayFile(cl.options.replay, error);
        if (!replay) {
            std::fprintf(stderr, "velmora: --replay: %s\n", error.c_str());
            return 2;
        }
        // The run is the recorded one.
        cl.options.seed = replay->header.seed;
        cl.options.scene = replay->header.scene;
        cl.options.testScene = replay->header.testScene;
        cl.options.dev = replay->header.dev;
        cl.options.frames = static_cast<int>(replay->frames.size());
    }
    return play(run(std::move(cl.options), std::move(replay)));
}
