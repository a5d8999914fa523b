/*
 * Writes surfaces as numbered PNGs into one directory, which prepare has to create before save is
 * called; with an empty directory name both succeed and do nothing.
 */
#include "app/Screenshots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <SDL_image.h>

namespace velmora::app {

bool Screenshots::prepare(std::string& error) {
    if (!enabled()) return true;
    std::error_code ec;
    std::filesystem::create_directories(_directory, ec);
    if (ec || !std::filesystem::is_directory(_directory)) {
        error = "cannot create the screenshot directory '" + _directory + "'" + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

std::string Screenshots::fileName(int frame) {
    char name[32];
    // Zero padding keeps names in frame order when sorted as text, up to frame 99999.
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    return name;
}

bool Screenshots::save(SDL_Surface* frame, int frameNumber, std::string& error) {
    if (!enabled() || frameNumber == _lastSaved) return true;
    std::string path = (std::filesystem::path(_directory) / fileName(frameNumber)).string();
    if (!frame) {
        error = "cannot read frame " + std::to_string(frameNumber) + " for '" + path + "': " + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(frame, path.c_str()) != 0) {
        error = "cannot write '" + path + "': " + IMG_GetError();
        return false;
    }
    // Set only after a successful write, so a failed frame can be tried again, and a repeat of the
    // latest saved number is skipped.
    _lastSaved = frameNumber;
    _written.push_back(path);
    return true;
}

}  // namespace velmora::app
