#include <gtest/gtest.h>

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

int runWith(std::vector<std::string> args) {
    args.insert(args.begin(), "velmora");
    args.push_back("--data-dir");
    args.push_back((fs::temp_directory_path() / ("velmora_app_data_" + std::to_string(::getpid()))).string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return runApp(static_cast<int>(argv.size()), argv.data());
}

class AppHeadlessRun : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("velmora_app_test_" + std::to_string(::getpid()));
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
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* loaded = IMG_Load((dir / "frame_00025.png").string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 540);
    EXPECT_EQ(img->h, 960);
    std::set<Uint32> colours;
    SDL_LockSurface(img);
    for (int y = 0; y < img->h; y += 8)
        for (int x = 0; x < img->w; x += 8) colours.insert(static_cast<Uint32*>(img->pixels)[y * img->pitch / 4 + x]);
    SDL_UnlockSurface(img);
    SDL_FreeSurface(img);
    // Sky, ground, shaded faces, UI and text: far more than a cleared frame.
    EXPECT_GT(colours.size(), 20u);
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
    std::FILE* f = std::fopen((dir / "taken").string().c_str(), "w");
    std::fclose(f);
    EXPECT_NE(runWith({"--headless", "--frames", "2", "--screenshots", (dir / "taken").string()}), 0);
}
