#pragma once
// The information, warning and error log. The latest entries are kept so that tests and tools can
// read them (past the capacity the oldest goes, one for each that comes); echo to standard error can
// be switched off. While a frame runs the echo leaves with the frame's end (see LogEcho.h).

#include <deque>
#include <string>
#include <utility>

namespace velmora {

class Runtime;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // The text is taken by value: a line made for the call is moved in, not copied.
    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void write(LogLevel level, std::string text);

    const std::deque<LogEntry>& entries() const { return _entries; }
    // Entries of one level whose text contains `part`.
    int count(LogLevel level, const std::string& part = "") const;
    bool contains(const std::string& part) const;
    void clear() { _entries.clear(); }
    void setEcho(bool echo) { _echo = echo; }
    void setCapacity(size_t maxEntries) { _capacity = maxEntries; }

private:
    std::deque<LogEntry> _entries;
    bool _echo = true;
    size_t _capacity = 100000;  // long runs stay bounded, and no line pays for moving the others
};

// Shorthands for a runtime's log.
namespace Debug {
void log(Runtime& rt, const std::string& text);
void logWarning(Runtime& rt, const std::string& text);
void logError(Runtime& rt, const std::string& text);
}  // namespace Debug

}  // namespace velmora
