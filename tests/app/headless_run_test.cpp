/*
 * Runs the whole application in-process through its command line, then judges it by its exit
 * status and the pictures it leaves on disk. Each test passes its arguments to one helper, which
 * adds the program name and a data directory. The fixture gives every test an empty picture
 * directory, and a small reader turns a PNG into pixels whose colours can be measured by region.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "app/App.h"

namespace fs = std::filesystem;

namespace {

// The data directory carries the process id, so test processes running side by side do not share
// it. It is separate from the fixture's directory, where one test counts the files.
int runWith(std::vector<std::string> args) {
    args.insert(args.begin(), "velmora");
    args.push_back("--data-dir");
    args.push_back((fs::temp_directory_path() / ("velmora_app_data_" + std::to_string(::getpid()))).string());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not grow or change from here
    // until runApp returns.
    for (auto& a : args) argv.push_back(a.data());
    return runApp(static_cast<int>(argv.size()), argv.data());
}

// A PNG read back as 0xAARRGGBB pixels.
struct Picture {
    // On failure image stays null, and at, share and colours would then read through it. Tests
    // therefore assert on image first.
    explicit Picture(const fs::path& file) {
        IMG_Init(IMG_INIT_PNG);
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return;
        // Converting gives every pixel four bytes in one known order, whatever format the PNG was
        // loaded in.
        image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    // SDL ignores a null surface, so a picture that failed to load is destroyed without harm.
    ~Picture() { SDL_FreeSurface(image); }
    // A copy would free the same surface a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // The pitch is a row's length in bytes, so a quarter of it is the row's length in pixels. With
    // a pitch of 2160, pixel (3, 2) is at index 2 * 2160 / 4 + 3 = 1083.
    Uint32 at(int x, int y) const { return static_cast<const Uint32*>(image->pixels)[y * image->pitch / 4 + x]; }
    // The share of pixels in a box (fractions of the picture: left, top, right, bottom) that match.
    template <class Match>
    float share(std::array<float, 4> box, Match match) const {
        // The right and bottom edges are left out. On a 540x960 picture the box {0.3, 0.975, 0.7,
        // 1.0} covers columns 162 to 377 and rows 936 to 959. A box too thin to hold a pixel gives
        // 0 rather than dividing by zero.
        int matched = 0, all = 0;
        for (int y = int(box[1] * image->h); y < int(box[3] * image->h); ++y)
            for (int x = int(box[0] * image->w); x < int(box[2] * image->w); ++x, ++all) matched += match(at(x, y));
        return all ? float(matched) / float(all) : 0;
    }
    // Looks at every eighth pixel both ways, which on a 540x960 picture is 68 * 120 = 8160
    // samples.
    size_t colours() const {
        std::set<Uint32> seen;
        for (int y = 0; y < image->h; y += 8)
            for (int x = 0; x < image->w; x += 8) seen.insert(at(x, y));
        return seen.size();
    }
    SDL_Surface* image = nullptr;
};

class AppHeadlessRun : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("velmora_app_test_" + std::to_string(::getpid()));
    // Clearing beforehand as well removes what an interrupted run with the same process id left,
    // which would upset the file count.
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(AppHeadlessRun, WritesEveryNthAndTheLastFrameAsPictures) {
    ASSERT_EQ(runWith({"--headless", "--frames", "25", "--seed", "3", "--assets", VELMORA_ASSETS_DIR, "--screenshots",
                       dir.string(), "--every", "10"}),
              0);
    for (const char* name : {"frame_00010.png", "frame_00020.png", "frame_00025.png"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    // Frames 10 and 20 are multiples of 10 and 25 is the last. The exact count shows that no other
    // frame was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    Picture frame(dir / "frame_00025.png");
    ASSERT_TRUE(frame.image) << IMG_GetError();
    EXPECT_EQ(frame.image->w, 540);
    EXPECT_EQ(frame.image->h, 960);
    // The start screen over the first level, region by region, by colour rather than exact bytes.
    auto channels = [](Uint32 p) {
        return std::array<int, 3>{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    };
    // The margins here and below keep out greys, whose channels are nearly equal, and leave room
    // for shading.
    auto sky = [&](Uint32 p) {
        auto [r, g, b] = channels(p);
        return b > r + 20 && b > g;
    };
    auto track = [&](Uint32 p) {
        auto [r, g, b] = channels(p);
        return g > r + 20 && g > b + 20;
    };
    // The floor on red keeps out near-black pixels.
    auto braid = [&](Uint32 p) {
        auto [r, g, b] = channels(p);
        return r > g + 15 && g > b && r > 60;
    };
    auto white = [&](Uint32 p) {
        auto [r, g, b] = channels(p);
        return r > 230 && g > 230 && b > 230;
    };
    // Toward the horizon the sky shows between the trees and hills beside the track.
    EXPECT_GT(frame.share({0.27f, 0, 0.38f, 0.04f}, sky), 0.1f) << "sky at the top, between the HUD's pills";
    EXPECT_GT(frame.share({0.3f, 0.975f, 0.7f, 1.0f}, track), 0.9f)
        << "the green track at the bottom, below the upgrades";
    EXPECT_GT(frame.share({0.45f, 0.62f, 0.55f, 0.74f}, braid), 0.1f) << "the brown braid behind the character";
    EXPECT_GT(frame.share({0.03f, 0.02f, 0.24f, 0.055f}, white), 0.05f) << "the white level label of the HUD";
    EXPECT_GT(frame.colours(), 20u) << "sky, ground, shaded faces, UI and text: far more than a cleared frame";
}

TEST_F(AppHeadlessRun, DrawsAtTheResolutionAskedFor) {
    ASSERT_EQ(runWith({"--headless", "--frames", "2", "--resolution", "270x480", "--assets", VELMORA_ASSETS_DIR,
                       "--screenshots", dir.string(), "--every", "2"}),
              0);
    Picture frame(dir / "frame_00002.png");
    ASSERT_TRUE(frame.image) << IMG_GetError();
    EXPECT_EQ(frame.image->w, 270);
    EXPECT_EQ(frame.image->h, 480);
}

TEST_F(AppHeadlessRun, PlaysTheDemoSceneFromItsFile) {
    ASSERT_EQ(runWith({"--headless", "--frames", "3", "--scene", "Demo", "--assets", VELMORA_ASSETS_DIR,
                       "--screenshots", dir.string(), "--every", "3"}),
              0);
    EXPECT_TRUE(fs::exists(dir / "frame_00003.png"));
}

TEST_F(AppHeadlessRun, RefusesWhatItCannotRun) {
    EXPECT_NE(runWith({"--headless", "--frames", "2", "--scene", "No Such Scene"}), 0);
    EXPECT_NE(runWith({"--frames", "-1"}), 0);
    // A file where the screenshot directory should be.
    fs::create_directories(dir);
    // Opening for writing creates the file but not its parent, so the directory, removed by SetUp,
    // has to be made first.
    std::FILE* f = std::fopen((dir / "taken").string().c_str(), "w");
    std::fclose(f);
    EXPECT_NE(runWith({"--headless", "--frames", "2", "--screenshots", (dir / "taken").string()}), 0);
}
