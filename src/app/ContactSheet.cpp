/*
 * Loads a spread of saved screenshots, scales them into a grid on one surface and saves it as a
 * PNG. All chosen frames are loaded before the sheet is made, so an unreadable one stops the work
 * before any output is written.
 */
#include "app/ContactSheet.h"

#include <algorithm>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

namespace velmora::app {
namespace {

constexpr size_t CELLS = 12;
constexpr int COLUMNS = 4;
constexpr int SCALE = 3;   // each frame at a third of its size: 540 x 960 becomes 180 x 320
constexpr int GAP = 4;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

}  // namespace

// Multiplying before dividing keeps the spread even and lands on both ends: 20 frames in 12 cells
// give 0, 1, 3, 5, 6, 8, 10, 12, 13, 15, 17, 19.
std::vector<size_t> contactSheetPicks(size_t count, size_t cells) {
    std::vector<size_t> picks;
    if (count == 0 || cells == 0) return picks;
    if (count <= cells) {
        for (size_t i = 0; i < count; ++i) picks.push_back(i);
        return picks;
    }
    // A single cell takes the last frame; the formula below would divide by zero.
    if (cells == 1) return {count - 1};
    for (size_t i = 0; i < cells; ++i) picks.push_back(i * (count - 1) / (cells - 1));
    return picks;
}

bool writeContactSheet(const std::vector<std::string>& frames, const std::string& path, std::string& error) {
    std::vector<Surface> shown;
    for (size_t i : contactSheetPicks(frames.size(), CELLS)) {
        Surface frame(IMG_Load(frames[i].c_str()), SDL_FreeSurface);
        if (!frame) {
            error = "cannot read '" + frames[i] + "' for the contact sheet: " + IMG_GetError();
            return false;
        }
        shown.push_back(std::move(frame));
    }
    if (shown.empty()) return true;
    // The first frame sets the cell size, and frames of another shape are stretched to it.
    const int cellW = std::max(1, shown.front()->w / SCALE);
    const int cellH = std::max(1, shown.front()->h / SCALE);
    const int columns = std::min<int>(COLUMNS, static_cast<int>(shown.size()));
    // Rounds up, so 5 frames take 2 rows.
    const int rows = (static_cast<int>(shown.size()) + COLUMNS - 1) / COLUMNS;
    // Twelve frames of 540 x 960 make a sheet of 740 x 976.
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, GAP + columns * (cellW + GAP), GAP + rows * (cellH + GAP), 32,
                                                 SDL_PIXELFORMAT_RGBA32),
                  SDL_FreeSurface);
    if (!sheet) {
        error = std::string("cannot make the contact sheet: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 24, 24, 28, 255));
    for (size_t i = 0; i < shown.size(); ++i) {
        const int column = static_cast<int>(i) % COLUMNS, row = static_cast<int>(i) / COLUMNS;
        SDL_Rect cell{GAP + column * (cellW + GAP), GAP + row * (cellH + GAP), cellW, cellH};
        if (SDL_BlitScaled(shown[i].get(), nullptr, sheet.get(), &cell) != 0) {
            error = std::string("cannot place a frame on the contact sheet: ") + SDL_GetError();
            return false;
        }
    }
    if (IMG_SavePNG(sheet.get(), path.c_str()) != 0) {
        error = "cannot write '" + path + "': " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace velmora::app
