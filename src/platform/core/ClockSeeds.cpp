/*
 * Hands out seeds, queued ones first and clock readings once the queue is empty.
 */
#include "platform/core/ClockSeeds.h"

#include <chrono>

namespace velmora {

namespace {
uint64_t clockReading() {
    return static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
}  // namespace

uint64_t ClockSeeds::next() {
    uint64_t seed = 0;
    if (_supplied.empty()) {
        seed = clockReading();
        ++_clockReadings;
    } else {
        seed = _supplied.front();
        _supplied.pop_front();
    }
    // Raised after the queue and count have changed, so subscribers see this seed as already
    // taken.
    taken.invoke(seed);
    return seed;
}

uint64_t ClockSeed::next() {
    // Without a runtime the reading is neither announced nor counted.
    return Runtime::hasCurrent() ? Runtime::current().service<ClockSeeds>().next() : clockReading();
}

}  // namespace velmora
