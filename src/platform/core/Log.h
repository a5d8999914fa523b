#pragma once
// The information, warning and error log. Entries are kept so that tests can read them; echo to
// standard error can be switched off.

#include <string>
#include <vector>

namespace velmora {

class Runtime;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(const std::string& text) { write(LogLevel::Info, text); }
    void warning(const std::string& text) { write(LogLevel::Warning, text); }
    void error(const std::string& text) { write(LogLevel::Error, text); }
    void write(LogLevel level, const std::string& text);

    const std::vector<LogEntry>& entries() const { return _entries; }
    // Entries of one level whose text contains `part`.
    int count(LogLevel level, const std::string& part = "") const;
    bool contains(const std::string& part) const;
    void clear() { _entries.clear(); }
    void setEcho(bool echo) { _echo = echo; }
    void setCapacity(size_t maxEntries) { _capacity = maxEntries; }

private:
    std::vector<LogEntry> _entries;
    bool _echo = true;
    size_t _capacity = 100000;  // oldest half dropped past this, so long runs stay bounded
};

// Shorthands for a runtime's log.
namespace Debug {
void log(Runtime& rt, const std::string& text);
void logWarning(Runtime& rt, const std::string& text);
void logError(Runtime& rt, const std::string& text);
}  // namespace Debug

}  // namespace velmora
