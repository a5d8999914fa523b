#pragma once
// PNG frames of a run: every N frames and the last one, named frame_00060.png and so on.
//
//   Screenshots shots("/tmp/run", 60);
//   if (!shots.prepare(error)) ...;
//   if (shots.due(frame)) shots.save(target.capture(), frame, error);

#include <string>
#include <vector>

#include <SDL.h>

namespace velmora::app {

class Screenshots {
public:
    Screenshots(std::string directory, int every) : _directory(std::move(directory)), _every(every) {}
    bool enabled() const { return !_directory.empty(); }
    // Creates the directory; false with `error` naming it when that fails.
    bool prepare(std::string& error);
    // Whether frame number `frame` (1-based) is one to keep.
    bool due(int frame) const { return enabled() && _every > 0 && frame % _every == 0; }
    static std::string fileName(int frame);
    // Writes the frame unless this frame was already written.
    bool save(SDL_Surface* frame, int frameNumber, std::string& error);
    const std::vector<std::string>& written() const { return _written; }

private:
    std::string _directory;
    int _every;
    int _lastSaved = -1;
    std::vector<std::string> _written;
};

}  // namespace velmora::app
