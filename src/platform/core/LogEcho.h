#pragma once
// The log's echo to standard error. Outside a frame a line is written at once; while a frame runs
// (a FrameHold lives) the lines wait in one buffer and leave together, in order, when the frame
// ends: a frame that logs a line per coin of a big crowd makes one write, not thousands.
//
// What a crash leaves: a kill (SIGKILL) loses at most the current frame's lines, every earlier
// frame's are out. An abort, std::terminate, a segmentation fault, a bus or arithmetic error or an
// illegal instruction writes the waiting lines first (the handler only reads what is fully in the
// buffer), then goes on as it would have; an exit writes them too.
// Standard error is one per process, so the buffer is too: it is the one place a crash handler
// can reach.
//
//   { LogEcho::FrameHold hold; ... LogEcho::line("info", "Player enter trigger: Pickup"); ... }   // written here

#include <string_view>

namespace velmora::LogEcho {

// Writes "[tag] text\n" to standard error, at once or with the frame's other lines.
void line(std::string_view tag, std::string_view text);
// Writes the lines waiting now.
void flush();

// Holds the lines from its making to its end (nested holds end with the outermost).
class FrameHold {
public:
    FrameHold();
    ~FrameHold();
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;
};

}  // namespace velmora::LogEcho
