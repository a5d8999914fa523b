#include "platform/core/LogEcho.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <mutex>
#include <string_view>

#include <unistd.h>

namespace velmora::LogEcho {

namespace {

#ifdef __EMSCRIPTEN__
// The page has no signals to write the lines from when it aborts: every line goes at once.
constexpr bool HOLDS_LINES = false;
#else
constexpr bool HOLDS_LINES = true;
#endif

constexpr size_t BUFFER_BYTES = 64 * 1024;
constexpr int CRASH_SIGNALS[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct Held {
    std::mutex mutex;   // appends and flushes; a crash handler only reads
    char bytes[BUFFER_BYTES];
    // How much of `bytes` holds whole lines: raised only after they are copied in.
    std::atomic<size_t> used{0};
    int holds = 0;
    struct sigaction previous[std::size(CRASH_SIGNALS)];
    std::terminate_handler previousTerminate = nullptr;
};

// Made at the first line; the exit's flush, registered after, runs before it goes.
Held& held() {
    static Held h;
    return h;
}

// Async-signal-safe: only write(2), however many calls it takes.
void writeAll(const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(STDERR_FILENO, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void flushLocked(Held& h) {
    writeAll(h.bytes, h.used.load(std::memory_order_relaxed));
    h.used.store(0, std::memory_order_release);
}

// Without the lock: the crash may have come while this thread held it.
void writeHeldNow() {
    Held& h = held();
    writeAll(h.bytes, h.used.load(std::memory_order_acquire));
    h.used.store(0, std::memory_order_release);
}

void onTerminate() {
    // The lines go before what the earlier handler says about the exception.
    writeHeldNow();
    held().previousTerminate();
}

void onCrash(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    Held& h = held();
    writeHeldNow();
    // Then what would have happened without us: the earlier handler (a sanitizer's), or the default.
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i)
        if (CRASH_SIGNALS[i] == signal) sigaction(signal, &h.previous[i], nullptr);
    errno = savedErrno;
    // A fault the processor raised comes again as soon as this returns, with its own address and
    // registers for the earlier handler or the core dump to report; a signal that was sent (an
    // abort's) is sent again.
    if (info->si_code <= 0 || signal == SIGABRT) std::raise(signal);
}

void installCrashWriters() {
    Held& h = held();
    struct sigaction action{};
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) sigaction(CRASH_SIGNALS[i], &action, &h.previous[i]);
    h.previousTerminate = std::set_terminate(onTerminate);
    if (!h.previousTerminate) h.previousTerminate = std::abort;
    std::atexit(flush);
}

}  // namespace

void line(std::string_view tag, std::string_view text) {
    Held& h = held();
    std::lock_guard<std::mutex> lock(h.mutex);
    const size_t size = tag.size() + text.size() + 4;
    size_t used = h.used.load(std::memory_order_relaxed);
    if (used + size > BUFFER_BYTES) {
        flushLocked(h);
        used = 0;
    }
    if (size > BUFFER_BYTES) {
        for (std::string_view part : {std::string_view("["), tag, std::string_view("] "), text, std::string_view("\n")})
            writeAll(part.data(), part.size());
        return;
    }
    char* at = h.bytes + used;
    *at++ = '[';
    std::memcpy(at, tag.data(), tag.size());
    at += tag.size();
    *at++ = ']';
    *at++ = ' ';
    std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at = '\n';
    h.used.store(used + size, std::memory_order_release);
    // Outside a frame the line goes at once, in one write.
    if (h.holds == 0) flushLocked(h);
}

void flush() {
    Held& h = held();
    std::lock_guard<std::mutex> lock(h.mutex);
    flushLocked(h);
}

FrameHold::FrameHold() {
    if (!HOLDS_LINES) return;
    static std::once_flag installed;
    std::call_once(installed, installCrashWriters);
    Held& h = held();
    std::lock_guard<std::mutex> lock(h.mutex);
    ++h.holds;
}

FrameHold::~FrameHold() {
    if (!HOLDS_LINES) return;
    Held& h = held();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (--h.holds == 0) flushLocked(h);
}

}  // namespace velmora::LogEcho
