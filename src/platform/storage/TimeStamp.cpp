/*
 * Formats the system clock's current time as UTC text, using a local tm so that concurrent calls
 * share no buffer.
 */
#include "platform/storage/TimeStamp.h"

#include <chrono>
#include <ctime>

namespace velmora {

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

}  // namespace velmora
