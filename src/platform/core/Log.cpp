/*
 * Appends entries to a bounded deque, echoing each if asked, and searches those still kept.
 */
#include "platform/core/Log.h"

#include "platform/core/LogEcho.h"
#include "platform/core/Runtime.h"

namespace velmora {

// Trimming comes before the append, so a capacity of 0 still leaves the newest entry, and a
// lowered capacity takes effect at the next write.
void Log::write(LogLevel level, std::string text) {
    while (!_entries.empty() && _entries.size() >= _capacity) _entries.pop_front();
    if (_echo) {
        const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
        // The echo reads the text before the move below empties it.
        LogEcho::line(tag, text);
    }
    _entries.push_back({level, std::move(text)});
}

// An empty `part` matches every text.
int Log::count(LogLevel level, const std::string& part) const {
    int n = 0;
    for (auto& e : _entries)
        if (e.level == level && e.text.find(part) != std::string::npos) ++n;
    return n;
}

bool Log::contains(const std::string& part) const {
    for (auto& e : _entries)
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

namespace Debug {
void log(Runtime& rt, const std::string& text) { rt.log().info(text); }
void logWarning(Runtime& rt, const std::string& text) { rt.log().warning(text); }
void logError(Runtime& rt, const std::string& text) { rt.log().error(text); }
}  // namespace Debug

}  // namespace velmora
