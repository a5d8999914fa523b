#pragma once
// Writes a recording of the run as it is played (see ReplayFile.h for the lines).
//
// The recorder listens to everything that reaches the game from outside the frame loop: touches
// fed to the input service (by the mouse or the autoplay), the development commands, and the clock
// seeds the runtime hands out. The loop tells it where the tick is, so each action is kept as
// done before or after it. Every line is written as soon as its frame ends, so a run that crashes
// still leaves the frames up to the crash.
//
//   Recorder recorder(rt, dev);
//   if (!recorder.open("run.jsonl", header, error)) ...;
//   loop: recorder.beforeTick(dt); rt.tick(dt); recorder.afterTick(); ...; recorder.frameDone();
//   recorder.finish(captureRunEnd(rt, frames, target->capture()), error);

#include <fstream>
#include <string>

#include "app/DevCommands.h"
#include "app/FrameHook.h"
#include "app/ReplayFile.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

class Recorder final : public FrameHook {
public:
    Recorder(Runtime& rt, DevCommands& dev);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates `path` and writes the header; false with `error` naming the file when it cannot.
    bool open(const std::string& path, const ReplayHeader& header, std::string& error);
    void beforeTick(float& dt) override;
    void afterTick() override;
    // Writes the frame's line.
    void frameDone() override;
    // Writes the end line; false with `error` when the file could not be written in full.
    bool finish(const RunEnd& end, std::string& error);

private:
    void note(const ReplayAction& action);

    Runtime& _rt;
    DevCommands& _dev;
    std::string _path;
    std::ofstream _out;
    ReplayFrame _frame;
    int _frameNumber = 0;
    bool _ticked = false;   // actions from now on come after the tick
    EventToken _fedToken = 0, _seedToken = 0, _wonToken = 0, _coinsToken = 0;
};

}  // namespace velmora::app
