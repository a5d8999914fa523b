/*
 * Feeds a recorded run back into the runtime around each tick. beforeTick queues the frame's clock
 * seeds, sets its time step and applies its first actions, afterTick applies the rest, and
 * frameDone moves to the next frame and checks how many seeds were used. All three share the index
 * _next, so they must run in that order, once per frame; past the last recorded frame they do
 * nothing.
 */
#include "app/Replayer.h"

#include "platform/core/ClockSeeds.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::app {

bool startFromRecordedStore(Runtime& rt, const StoreContents& contents, std::string& error) {
    if (!rt.store().contents().empty()) {
        error =
            "the data directory already holds saved progress, which the replay would overwrite; "
            "give an empty --data-dir or none";
        return false;
    }
    KeyValueStore& store = rt.store();
    for (const auto& [key, value] : contents) {
        if (const int64_t* i = std::get_if<int64_t>(&value)) store.setInteger(key, *i);
        else store.setString(key, std::get<std::string>(value));
    }
    store.save();
    return true;
}

// Only references are kept, so the recording, runtime and commands must outlive this object.
Replayer::Replayer(const Replay& replay, Runtime& rt, DevCommands& dev) : _replay(replay), _rt(rt), _dev(dev) {}

void Replayer::apply(const std::vector<ReplayAction>& actions) {
    for (const ReplayAction& a : actions) {
        switch (a.kind) {
            case ReplayAction::Kind::Feed: _rt.service<InputService>().feed(a.feed); break;
            case ReplayAction::Kind::Win: _dev.winLevel(); break;
            case ReplayAction::Kind::SetCoins: _dev.setCoins(a.coins); break;
        }
    }
}

void Replayer::beforeTick(float& dt) {
    if (_next >= _replay.frames.size()) return;
    const ReplayFrame& f = _replay.frames[_next];
    auto& seeds = _rt.service<ClockSeeds>();
    // Noted before the early actions, so clock readings those cause count towards this frame too.
    _clockReadings = seeds.clockReadings();
    for (uint64_t s : f.seeds) seeds.supply(s);
    dt = f.dt;
    apply(f.before);
}

void Replayer::afterTick() {
    if (_next < _replay.frames.size()) apply(_replay.frames[_next].after);
}

void Replayer::frameDone() {
    if (_next >= _replay.frames.size()) return;
    auto& seeds = _rt.service<ClockSeeds>();
    // Counting up here makes the reported number start at 1, while the frame just played sits at
    // _next - 1.
    const int frame = static_cast<int>(++_next);
    if (!_divergence.empty()) return;
    const size_t recorded = _replay.frames[_next - 1].seeds.size();
    const std::string held = " (the recording holds " + std::to_string(recorded) +
                             " for it): the game read its clock differently from the recorded run, so the "
                             "runs part here";
    // With 3 seeds recorded and 1 left over, the text says the frame took 2.
    if (seeds.suppliedLeft() > 0)
        _divergence = "frame " + std::to_string(frame) + " took " + std::to_string(recorded - seeds.suppliedLeft()) +
                      " clock seeds" + held;
    else if (seeds.clockReadings() > _clockReadings)
        _divergence = "frame " + std::to_string(frame) + " took more clock seeds" + held;
}

}  // namespace velmora::app
