/*
 * Checks the contact sheet at three levels: which frames are picked, how given image files are
 * laid out, and what a whole headless run writes. The file tests share a fixture that gives each
 * one an empty scratch directory and makes plain-coloured PNG frames. The sheets are then loaded
 * back, so size and colours are judged from the written file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "app/App.h"
#include "app/ContactSheet.h"

namespace fs = std::filesystem;
using velmora::app::contactSheetPicks;
using velmora::app::writeContactSheet;

namespace {

struct Picks {
    size_t count, cells;
    std::vector<size_t> expected;
};

// With more frames than cells the picks are evenly spaced and include both ends: 40 frames in 4
// cells step by 39 / 3 = 13, giving 0, 13, 26, 39. A single cell cannot hold both ends and takes
// the last frame, so 5 frames give 4.
TEST(ContactSheet, PicksEveryFrameOrASpreadFromTheFirstToTheLast) {
    const Picks cases[] = {
        {0, 12, {}}, {3, 12, {0, 1, 2}}, {12, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {40, 4, {0, 13, 26, 39}},
        {5, 1, {4}},
    };
    for (const Picks& c : cases) EXPECT_EQ(contactSheetPicks(c.count, c.cells), c.expected) << c.count << " frames";
}

class ContactSheetFiles : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("velmora_contact_sheet_" + std::to_string(::getpid()));
    void SetUp() override {
        // Clears what an interrupted earlier run with the same process id may have left; the tests
        // check that files are absent.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a 30 x 60 frame in one opaque colour, so a third of its size is a whole 10 x 20 and
    // scaling cannot shift the colour inside it.
    std::string frame(int index, SDL_Color colour) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 60, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, 255));
        std::string path = (dir / ("frame_" + std::to_string(index) + ".png")).string();
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    // Only for surfaces with 4 bytes a pixel: pitch counts bytes per row, so dividing by 4 turns
    // the row offset into a pixel index.
    static SDL_Color pixel(SDL_Surface* s, int x, int y) {
        Uint32 value = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
        SDL_Color c;
        SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

TEST_F(ContactSheetFiles, LaysTheFramesOutInRowsOfFourInTheirOrder) {
    const std::vector<SDL_Color> colours = {
        {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 0, 255}, {0, 200, 200, 255}};
    std::vector<std::string> frames;
    for (size_t i = 0; i < colours.size(); ++i) frames.push_back(frame(static_cast<int>(i), colours[i]));
    std::string error;
    const std::string sheetPath = (dir / "sheet.png").string();
    ASSERT_TRUE(writeContactSheet(frames, sheetPath, error)) << error;

    SDL_Surface* loaded = IMG_Load(sheetPath.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded PNG may come in another pixel layout, and pixel() needs 32 bits.
    SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Frames at a third of their size (10 x 20), four to a row, with a 4-pixel gap round each.
    EXPECT_EQ(sheet->w, 4 + 4 * (10 + 4));
    // Five frames need a second row: 4 + 2 * 24 = 52 pixels.
    EXPECT_EQ(sheet->h, 4 + 2 * (20 + 4));
    for (size_t i = 0; i < colours.size(); ++i) {
        const int column = static_cast<int>(i) % 4, row = static_cast<int>(i) / 4;
        // Samples the middle of each cell, away from scaled edges. Frame 4 is column 0, row 1, so
        // it is read at x = 9, y = 38.
        SDL_Color c = pixel(sheet, 4 + column * 14 + 5, 4 + row * 24 + 10);
        EXPECT_EQ(c.r, colours[i].r) << "frame " << i;
        EXPECT_EQ(c.g, colours[i].g) << "frame " << i;
        EXPECT_EQ(c.b, colours[i].b) << "frame " << i;
    }
    SDL_FreeSurface(sheet);
}

TEST_F(ContactSheetFiles, AFrameThatCannotBeReadIsNamedAndNoFramesWriteNothing) {
    std::string error;
    const std::string missing = (dir / "gone.png").string();
    // The readable frame comes first, so this also shows that no partial sheet is left when a
    // later one fails.
    EXPECT_FALSE(writeContactSheet({frame(0, {1, 2, 3, 255}), missing}, (dir / "sheet.png").string(), error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "sheet.png"));

    error.clear();
    // No frames counts as success, yet no file appears.
    EXPECT_TRUE(writeContactSheet({}, (dir / "empty.png").string(), error)) << error;
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
}

TEST_F(ContactSheetFiles, AHeadlessRunWritesOneSheetOfItsScreenshots) {
    const std::string shots = (dir / "frames").string(), sheetPath = (dir / "sheet.png").string();
    std::vector<std::string> args = {"velmora",         "--headless",
                                     "--frames",        "40",
                                     "--assets",        VELMORA_ASSETS_DIR,
                                     "--data-dir",      (dir / "data").string(),
                                     "--screenshots",   shots,
                                     "--every",         "10",
                                     "--contact-sheet", sheetPath};
    // These pointers refer into the strings of args, which must stay unchanged until runApp
    // returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(runApp(static_cast<int>(argv.size()), argv.data()), 0);
    SDL_Surface* sheet = IMG_Load(sheetPath.c_str());
    ASSERT_NE(sheet, nullptr) << IMG_GetError();
    // Four 540 x 960 frames in one row at a third of their size.
    EXPECT_EQ(sheet->w, 4 + 4 * (180 + 4));
    // One row only: 40 frames with a shot every 10 make 4, and 960 / 3 = 320.
    EXPECT_EQ(sheet->h, 4 + 320 + 4);
    SDL_FreeSurface(sheet);
}

}  // namespace
