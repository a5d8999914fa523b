#pragma once
// Seeds read from the clock, handed out by the runtime so that a run can be replayed.
//
// Code that wants a fresh, unrepeatable seed (a shuffle seeded from the clock) takes it with
// `ClockSeed::next()` instead of reading the clock itself. Every seed handed out is announced
// through `taken`, so a recorder can write it down; a replay queues the recorded seeds with
// `supply`, and they are handed out instead of clock readings, in order.
//
//   std::mt19937 generator(static_cast<std::mt19937::result_type>(ClockSeed::next()));
//   rt.service<ClockSeeds>().taken.add([&](uint64_t seed) { recording.push_back(seed); });
//   rt.service<ClockSeeds>().supply(recorded);   // before the frame that took it

#include <cstdint>
#include <deque>

#include "platform/core/Event.h"
#include "platform/core/Runtime.h"

namespace velmora {

class ClockSeeds : public Service {
public:
    // The next supplied seed, else a reading of the high-resolution clock.
    uint64_t next();
    // Queues a seed to be handed out instead of a clock reading.
    void supply(uint64_t seed) { _supplied.push_back(seed); }
    // Supplied seeds not handed out yet.
    size_t suppliedLeft() const { return _supplied.size(); }
    // Seeds handed out that were read from the clock because none was supplied.
    int clockReadings() const { return _clockReadings; }
    // Every seed handed out, as it is handed out.
    Event<uint64_t> taken;

private:
    std::deque<uint64_t> _supplied;
    int _clockReadings = 0;
};

// The current runtime's seeds; a plain clock reading when no runtime runs.
struct ClockSeed {
    static uint64_t next();
};

}  // namespace velmora
