#pragma once
// The velmora command line: what a run should do, parsed with CLI11.
//
// `parseCommandLine` never exits the process: it returns the options, or the exit code and the
// text to print (help text, or CLI11's message naming the bad flag).
//
//   CommandLine cl = parseCommandLine(argc, argv);
//   if (!cl.run) { std::fputs(cl.message.c_str(), cl.exitCode ? stderr : stdout); return cl.exitCode; }

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::app {

// The first scene when none is named: the game's boot scene. "Demo" shows the runtime's pieces.
inline constexpr const char* DEFAULT_SCENE = "Boot";
// Frames a headless run lasts when --frames is not given.
inline constexpr int DEFAULT_HEADLESS_FRAMES = 600;
// Most samples per pixel --msaa takes.
inline constexpr int MAX_MSAA_SAMPLES = 16;
// The drawing size when --resolution is not given, and the range each side may take.
inline constexpr int DEFAULT_WIDTH = 540;
inline constexpr int DEFAULT_HEIGHT = 960;
inline constexpr int MIN_RESOLUTION_SIDE = 16;
inline constexpr int MAX_RESOLUTION_SIDE = 8192;

struct Options {
    bool headless = false;
    std::optional<int> frames;       // none: until the window closes (or the headless default)
    uint64_t seed = 1;
    std::optional<std::string> dataDir;   // none: the user's data directory; never empty
    std::string assets = "assets";
    std::string scene = DEFAULT_SCENE;
    std::string screenshots;         // empty: no PNG files
    int every = 60;                  // frames between screenshots and between UI dump lines
    std::string uiDump;              // empty: none; else the JSON-lines file of what the screen shows
    std::string contactSheet;        // empty: none; else one PNG of the screenshots in a grid
    std::optional<int> testScene;    // development: play only levelScenes[index]
    bool winLevel = false;           // development: W wins the level (headless: 3 s into each level)
    bool checkLevels = false;        // report every level fault and exit instead of playing
    bool autoplay = false;           // feed touches like a player: tap to start, then steer
    std::optional<int> coins;        // development: the balance is set to this once the game runs
    std::string record;              // empty: no recording; else the JSON-lines file to write
    std::string replay;              // empty: play live; else the recording to play back
    bool mute = false;               // no sound (headless runs are always silent)
    std::string storeLog;            // development: empty, or the file that gets the store after each commit
    int width = DEFAULT_WIDTH;       // drawing size in pixels
    int height = DEFAULT_HEIGHT;
    bool frameStats = false;         // draw every frame and print what frames cost at exit
    bool triangleCensus = false;     // print at exit where the drawn frames' triangles came from
    std::optional<int> msaa;         // samples per pixel, 0 for none; none: the target's default
    bool dev = false;                // development: show the debug controls on screen

    // Frames to run in a headless run.
    int headlessFrames() const { return frames.value_or(DEFAULT_HEADLESS_FRAMES); }
};

struct CommandLine {
    bool run = false;      // false: print `message` and exit with `exitCode`
    int exitCode = 0;
    std::string message;
    Options options;
};

CommandLine parseCommandLine(int argc, const char* const* argv);
// Reads "WIDTHxHEIGHT"; false (and the sizes untouched) unless both sides are whole numbers in range.
bool parseResolution(const std::string& text, int& width, int& height);

}  // namespace velmora::app
