#pragma once
// Plays a recording back frame for frame: the recorded time steps, the touches and development
// commands before and after each tick, and the clock seeds, which the runtime hands out instead of
// reading the clock. Real input is not read. A frame that takes more or fewer clock seeds than it
// recorded means the replay has left the recording; the first such frame is reported.
//
// The replay starts from the recorded store contents, put in a store that must be empty (a
// memory store, or the store of a fresh data directory): nothing saved is ever overwritten.
//
//   if (!startFromRecordedStore(rt, replay.header.store, error)) ...;
//   Replayer replayer(replay, rt, dev);
//   loop: replayer.beforeTick(dt); rt.tick(dt); replayer.afterTick(); ...; replayer.frameDone();

#include <string>
#include <vector>

#include "app/DevCommands.h"
#include "app/FrameHook.h"
#include "app/ReplayFile.h"
#include "platform/core/Runtime.h"

namespace velmora::app {

// Puts `contents` in the runtime's store and saves; false with `error` when the store already
// holds saved progress.
bool startFromRecordedStore(Runtime& rt, const StoreContents& contents, std::string& error);

class Replayer final : public FrameHook {
public:
    Replayer(const Replay& replay, Runtime& rt, DevCommands& dev);

    // Frames in the recording.
    int frameCount() const { return static_cast<int>(_replay.frames.size()); }
    // Supplies the frame's seeds, applies what came before its tick and sets `dt` to its step.
    void beforeTick(float& dt) override;
    void afterTick() override;
    void frameDone() override;
    // Where the replay left the recording; empty while it follows it.
    const std::string& divergence() const { return _divergence; }

private:
    void apply(const std::vector<ReplayAction>& actions);

    const Replay& _replay;
    Runtime& _rt;
    DevCommands& _dev;
    size_t _next = 0;
    int _clockReadings = 0;
    std::string _divergence;
};

}  // namespace velmora::app
