#pragma once
// --ui-dump FILE: every N frames, one JSON line of what the screen shows, for layout checks:
//
//   {"frame": 120, "width": 540, "height": 960, "elements": [{"name": "LevelText", "text": "LEVEL 1",
//    "rect": [210, 20, 120, 34]}, ...]}
//
// Rectangles are target pixels from the top left: a screen image's rectangle, a screen text's
// line as it is laid out in its box, and every world label where the renderer draws it (see
// LabelLayout.h), at its drawn size. An object with both an image and a text gives one element
// for each. Elements drawn fully (or all but fully) transparent are left out, and so are world
// labels wholly off the screen. The dump is the
// last hook, so that it sees every other hook's overlay.
//
//   UiDump dump(options.uiDump, options.every, width, height, log);
//   if (!dump.open(error)) ...;
//   hooks.push_back(&dump);   // last

#include <fstream>
#include <string>

#include "app/FrameHook.h"
#include "app/render/TextCache.h"

namespace velmora::app {

// Elements less opaque than this are not seen and not listed.
inline constexpr float UI_DUMP_MIN_ALPHA = 0.02f;

class UiDump final : public FrameHook {
public:
    UiDump(std::string path, int every, int width, int height, Log& log);
    bool enabled() const { return !_path.empty(); }
    // Creates the file; false with `error` naming it when that fails.
    bool open(std::string& error);
    // Whether frame number `frame` (1-based) is one to write down.
    bool due(int frame) const { return enabled() && _every > 0 && frame % _every == 0; }

    void frameDone() override { ++_frame; }
    // Writes the line of a frame that is due; the frame itself is left as it is.
    void addOverlay(FrameScene& frame) const override;

private:
    std::string _path;
    int _every;
    int _width, _height;
    int _frame = 0;
    // Output and measuring state, not the frame's: writing a line changes what the hook holds.
    mutable std::ofstream _out;
    mutable TextCache _text;
};

}  // namespace velmora::app
