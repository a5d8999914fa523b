/*
 * Collects what reaches the game during one frame in `_frame`, filled by subscriptions made in the
 * constructor, and writes it as one line when the loop reports the frame done. `open` has to come
 * before the first frame and `finish` after the last.
 */
#include "app/Recorder.h"

#include "platform/core/ClockSeeds.h"
#include "platform/input/Input.h"

namespace velmora::app {

Recorder::Recorder(Runtime& rt, DevCommands& dev) : _rt(rt), _dev(dev) {
    _fedToken = _rt.service<InputService>().fed.add([this](const PointerFeed& e) {
        ReplayAction a;
        a.feed = e;
        note(a);
    });
    // Seeds keep just their order within the frame, with no mark of whether the tick had run.
    _seedToken = _rt.service<ClockSeeds>().taken.add([this](uint64_t seed) { _frame.seeds.push_back(seed); });
    _wonToken = _dev.won.add([this] { note({ReplayAction::Kind::Win, {}, 0}); });
    _coinsToken = _dev.coinsSet.add([this](int coins) { note({ReplayAction::Kind::SetCoins, {}, coins}); });
}

// The handlers hold `this`, so they must be gone before the recorder is; the runtime and the
// commands have to outlive it.
Recorder::~Recorder() {
    _rt.service<InputService>().fed.remove(_fedToken);
    _rt.service<ClockSeeds>().taken.remove(_seedToken);
    _dev.won.remove(_wonToken);
    _dev.coinsSet.remove(_coinsToken);
}

bool Recorder::open(const std::string& path, const ReplayHeader& header, std::string& error) {
    _path = path;
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (_out) _out << headerLine(header) << '\n' << std::flush;
    if (!_out) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    return true;
}

void Recorder::note(const ReplayAction& action) { (_ticked ? _frame.after : _frame.before).push_back(action); }

void Recorder::beforeTick(float& dt) { _frame.dt = dt; }

void Recorder::afterTick() { _ticked = true; }

void Recorder::frameDone() {
    // Numbers start at 1, as `parseReplay` expects.
    _out << frameLine(++_frameNumber, _frame) << '\n' << std::flush;
    _frame = {};
    _ticked = false;
}

bool Recorder::finish(const RunEnd& end, std::string& error) {
    _out << endLine(end) << '\n' << std::flush;
    // A stream stays failed after an error, so a write that failed in an earlier frame shows up
    // here too.
    if (!_out) {
        error = "the recording '" + _path + "' could not be written in full";
        return false;
    }
    return true;
}

}  // namespace velmora::app
