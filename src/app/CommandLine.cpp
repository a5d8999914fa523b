/*
 * Turns the argument list into options in two stages: CLI11 checks syntax, single values and
 * conflicts, then hand-written checks cover what depends on the parsed result. Values that may be
 * absent are parsed into locals and copied when they were given, so an empty optional keeps its
 * meaning. The result starts with run false and has it set at the very end, so an early return
 * carries an exit code and a message instead.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace velmora::app {

// Splits at the first lowercase x: 1080x1920 gives 1080 and 1920, while 1080X1920 has no separator
// and fails.
bool parseResolution(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto side = [](const std::string& digits, int& value) {
        // Accepting digits alone rules out signs, spaces and a second x, as in 1080x1920x2. The
        // limit of five digits keeps stoi within int, so it cannot throw.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::stoi(digits);
        return value >= MIN_RESOLUTION_SIDE && value <= MAX_RESOLUTION_SIDE;
    };
    // Both sides are read into locals first, so a bad height does not leave a new width behind.
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine out;
    Options& o = out.options;
    CLI::App cli{"Velmora: a portrait-mode 3D runner.", "velmora"};
    cli.add_flag("--headless", o.headless, "Run without a window, rendering off-screen");
    int frames = 0;
    auto* framesOpt =
        cli.add_option("--frames", frames, "Stop after N frames (headless default: 600)")->check(CLI::PositiveNumber);
    auto* seedOpt = cli.add_option("--seed", o.seed, "Seed of the random source");
    std::string dataDir;
    auto* dataDirOpt = cli.add_option("--data-dir", dataDir, "Directory for saved progress and analytics");
    cli.add_option("--assets", o.assets, "Root of the scenes, prefabs and resources")->capture_default_str();
    auto* sceneOpt = cli.add_option("--scene", o.scene, "First scene to load")->capture_default_str();
    auto* shots = cli.add_option("--screenshots", o.screenshots, "Write PNG frames into DIR");
    // The handle is kept because o.every has a default, so its value cannot tell whether the
    // option was given.
    auto* everyOpt = cli.add_option("--every", o.every, "Frames between screenshots and between UI dump lines")
                         ->check(CLI::PositiveNumber)
                         ->capture_default_str();
    cli.add_option("--ui-dump", o.uiDump,
                   "Every --every frames, append one JSON line of the screen's elements and world labels to FILE");
    cli.add_option("--contact-sheet", o.contactSheet,
                   "At the end, write one PNG with a grid of the run's screenshots into FILE")
        ->needs(shots);
    int testScene = 0;
    auto* testSceneOpt = cli.add_option("--test-scene", testScene,
                                        "Development: play only the level scene at INDEX of the level list")
                             ->check(CLI::NonNegativeNumber);
    auto* winLevelOpt = cli.add_flag(
        "--win-level", o.winLevel,
        "Development: the W key wins the level being played (headless: 3 s into each level)");
    cli.add_flag("--check-levels", o.checkLevels,
                 "Check every level of the level list and every prefab; report each fault, exit 1 on any error");
    auto* autoplay = cli.add_flag("--autoplay", o.autoplay,
                                  "Play like a person, by touches only: upgrades, play, steering, the shop");
    int coins = 0;
    auto* coinsOpt = cli.add_option("--coins", coins,
                                    "Development: set the saved coin balance to N once the game runs");
    auto* record = cli.add_option("--record", o.record,
                                  "Write what the run needs to be replayed into FILE (JSON lines)");
    auto* devOpt = cli.add_flag("--dev", o.dev, "Development: show the debug controls (the +100 coins button)");
    // CLI11 rejects --replay together with any of these, in whichever order they appear. Options
    // not listed, such as --mute, --headless and --data-dir, can still accompany a replay.
    cli.add_option("--replay", o.replay, "Play back a recording frame for frame instead of reading input")
        ->excludes(record)
        ->excludes(autoplay)
        ->excludes(coinsOpt)
        ->excludes(framesOpt)
        ->excludes(seedOpt)
        ->excludes(sceneOpt)
        ->excludes(testSceneOpt)
        ->excludes(winLevelOpt)
        ->excludes(devOpt);
    cli.add_flag("--mute", o.mute, "No sound");
    cli.add_option("--store-log", o.storeLog,
                   "Development: after every commit of the saved progress, append what it holds to FILE (JSON lines)");
    std::string resolution;
    auto* resolutionOpt = cli.add_option("--resolution", resolution, "Drawing size WxH in pixels (default 540x960)");
    cli.add_flag("--frame-stats", o.frameStats,
                 "Draw every frame and print at exit the p50/p99/max frame time and the main thread's CPU per frame");
    cli.add_flag("--triangle-census", o.triangleCensus,
                 "Development: print at exit, for each source, how many triangles a frame sends, in view, facing "
                 "the eye and hidden (a frame in every 60 is counted)");
    // Zero is a valid request for no multisampling, so the option's count, not the value, decides
    // whether o.msaa is filled.
    int msaa = 0;
    auto* msaaOpt = cli.add_option("--msaa", msaa,
                                   "Multisample with N samples per pixel, 0 for none (default: 4 in a window, "
                                   "none on a software GL or headless; fewer where GL offers fewer)")
                        ->check(CLI::Range(0, MAX_MSAA_SAMPLES));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a help request as an exception too, with exit code 0, so the help text
        // takes the same path as an error message but ends in success.
        out.exitCode = e.get_exit_code();
        out.message = e.get_name() == "CallForHelp" || e.get_name() == "CallForAllHelp"
                          ? cli.help()
                          : std::string(e.what()) + "\nRun with --help for the list of options.\n";
        return out;
    }
    // The number locals start at 0, so copying them without these tests would turn an absent
    // option into a request: a missing --test-scene would select level 0 and a missing --coins
    // would set the balance to 0.
    if (framesOpt->count()) o.frames = frames;
    if (testSceneOpt->count()) o.testScene = testScene;
    if (coinsOpt->count()) o.coins = coins;
    if (msaaOpt->count()) o.msaa = msaa;
    if (dataDirOpt->count()) o.dataDir = dataDir;
    // An empty name would quietly mean the user's own data directory, not the one asked for.
    if (o.dataDir && o.dataDir->empty()) {
        out.exitCode = 2;
        out.message =
            "--data-dir: the directory name is empty; name a directory, or leave the option out to use "
            "the user's data directory\n";
        return out;
    }
    if (resolutionOpt->count() && !parseResolution(resolution, o.width, o.height)) {
        out.exitCode = 2;
        out.message = "--resolution: '" + resolution + "' is not WIDTHxHEIGHT with each side from " +
                      std::to_string(MIN_RESOLUTION_SIDE) + " to " + std::to_string(MAX_RESOLUTION_SIDE) +
                      " (for example 1080x1920)\n";
        return out;
    }
    // Either of two options satisfies this, so it is tested after the parse; needs(), as used for
    // the contact sheet, demands one particular option.
    if (everyOpt->count() && o.screenshots.empty() && o.uiDump.empty()) {
        out.exitCode = 2;
        out.message = "--every: a number of frames between what? It needs --screenshots or --ui-dump\n";
        return out;
    }
    if (o.scene.empty()) {
        out.exitCode = 2;
        out.message = "--scene: the scene name is empty\n";
        return out;
    }
    out.run = true;
    return out;
}

}  // namespace velmora::app
