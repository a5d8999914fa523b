/*
 * Turns analytics calls into a short in-memory record and JSON lines in a local file. Progression,
 * resource, tracking and publisher events go through keepRecent into a vector, then through
 * journal to AnalyticsJournal::append, which stamps them. With an outbox the line is saved in the
 * store, and exportOutbox, called on each commit, moves it to the file; without one append calls
 * writeLine directly. Call setDirectory before useOutbox, which reads the files there to learn
 * what was already exported. writeLine opens the file when needed, rotates it by size and counts
 * its bytes in _size.
 */
#include "platform/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/core/RegularFile.h"

namespace velmora {

// The returned text goes into the file's status field, so changing it changes what readers of the
// file see; a value outside the enum gives "Unknown".
const char* trackingAuthorizationName(TrackingAuthorization status) {
    switch (status) {
        case TrackingAuthorization::NotDetermined: return "NotDetermined";
        case TrackingAuthorization::Restricted: return "Restricted";
        case TrackingAuthorization::Denied: return "Denied";
        case TrackingAuthorization::Authorized: return "Authorized";
    }
    return "Unknown";
}

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Unknown";
}

const char* resourceFlowName(ResourceFlow flow) { return flow == ResourceFlow::Source ? "Source" : "Sink"; }

const char* publisherEventName(PublisherEventKind kind) {
    switch (kind) {
        case PublisherEventKind::LevelStarted: return "levelStarted";
        case PublisherEventKind::LevelCompleted: return "levelCompleted";
        case PublisherEventKind::LevelFailed: return "levelFailed";
    }
    return "unknown";
}

// ---- the file ----------------------------------------------------------------------------------

namespace {

constexpr const char* CANNOT_WRITE = "analytics: cannot write ";
constexpr const char* KEPT_IN_MEMORY = "; events are kept in memory only";

// Keeps the most recent events: past the limit the oldest half goes, so a push stays cheap.
template <class T>
void keepRecent(std::vector<T>& list, T value) {
    // At 1024 entries the oldest 512 go and the push leaves 513; moving the rest down happens once
    // in 512 pushes.
    if (list.size() >= ANALYTICS_EVENTS_KEPT) list.erase(list.begin(), list.begin() + ANALYTICS_EVENTS_KEPT / 2);
    list.push_back(std::move(value));
}

// A file that is no plain file, or far larger than rotation lets one grow, holds no lines of ours.
void readLines(const std::filesystem::path& path, std::vector<std::string>& out) {
    std::string error;
    const std::optional<std::string> text = readRegularFile(path, 2 * ANALYTICS_ROTATE_BYTES, error);
    if (!text) return;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(std::move(line));
}

}  // namespace

AnalyticsJournal::~AnalyticsJournal() {
    leaveOutbox();
    close();
}

void AnalyticsJournal::leaveOutbox() {
    // The callback holds this journal's this pointer, so it must leave the store before the
    // journal is destroyed or moves to another store. A zero token means there is no callback to
    // remove.
    if (_outbox && _committedToken) _outbox->committed.remove(_committedToken);
    _outbox = nullptr;
    _committedToken = 0;
}

void AnalyticsJournal::useOutbox(KeyValueStore& store) {
    leaveOutbox();
    _outbox = &store;
    _committedToken = store.committed.add([this] { exportOutbox(); });
    _exported = 0;
    const std::vector<std::string> written = lines();
    // The newest line with a whole-number seq tells how far the export got. If the files end with
    // seq 42 and then a line without one, the search steps back to 42 and the export goes on from
    // there. Lines that fail to parse come back as no object, without an exception, and are passed
    // over.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        const Json last = Json::parse(*it, nullptr, false);
        if (last.is_object() && last.contains("seq") && last["seq"].is_number_integer()) {
            _exported = last["seq"].get<int64_t>();
            break;
        }
    }
    exportOutbox();
}

void AnalyticsJournal::exportOutbox() {
    if (!_outbox || _directory.empty()) return;
    int64_t done = 0;
    // Lines go out in order and the first failure ends the loop: if 43 and 44 are written and 45
    // fails, _exported stays at 44 and 45 is tried on the next commit.
    for (auto& [seq, text] : _outbox->outboxAfter(_exported)) {
        Json line = Json::parse(text, nullptr, false);
        if (line.is_object()) {
            line["seq"] = seq;
            if (!writeLine(line.dump() + "\n")) break;
        }
        // Text that is no JSON object is counted as done without being written, so it cannot hold
        // up the lines after it.
        _exported = done = seq;
    }
    // Told to the store after the file has the lines: a kill between the two leaves them in both,
    // and the seq search in useOutbox keeps them from being written twice.
    if (done > 0) _outbox->outboxDone(done);
}

void AnalyticsJournal::setDirectory(std::filesystem::path directory) {
    close();
    _directory = std::move(directory);
    _warned = false;
}

std::filesystem::path AnalyticsJournal::filePath() const {
    return _directory.empty() ? std::filesystem::path() : _directory / ANALYTICS_FILE_NAME;
}

std::filesystem::path AnalyticsJournal::previousFilePath() const {
    return _directory.empty() ? std::filesystem::path() : _directory / ANALYTICS_PREVIOUS_FILE_NAME;
}

bool AnalyticsJournal::open() {
    std::error_code ec;
    std::filesystem::create_directories(_directory, ec);
    // Non-blocking and checked: a FIFO or a device under the name must never hold up the game.
    _fd = ::open(filePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (_fd < 0) return false;
    if (!isRegularFile(_fd)) {
        ::close(_fd);
        _fd = -1;
        return false;
    }
    struct stat st{};
    // The size carries over from earlier sessions, so rotation counts what the file already held.
    _size = ::fstat(_fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    return true;
}

void AnalyticsJournal::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _size = 0;
}

bool AnalyticsJournal::rotate() {
    // An open descriptor would follow the renamed file, and new lines would land in the previous
    // one.
    close();
    std::error_code ec;
    std::filesystem::rename(filePath(), previousFilePath(), ec);
    // Without the rename the lines keep going to the same file: a big file beats lost events.
    if (ec) warnOnce("analytics: cannot rotate " + filePath().string() + ": " + ec.message());
    return open();
}

void AnalyticsJournal::warnOnce(const std::string& text) {
    if (!_warned) runtime().log().warning(text);
    _warned = true;
}

bool AnalyticsJournal::append(Json line) {
    if (_directory.empty()) return false;
    line["frame"] = runtime().time().frameCount;
    line["time"] = runtime().time().time;
    if (_outbox) {
        _outbox->addToOutbox(line.dump());
        // Its own commit, or the enclosing Transaction's; the line reaches the file after it.
        _outbox->save();
        // True here means the line is with the store, not that it is in the file.
        return true;
    }
    return writeLine(line.dump() + "\n");
}

bool AnalyticsJournal::writeLine(const std::string& text) {
    const bool opened = _fd >= 0 || open();
    // With a limit of 100 and 90 bytes in the file, a 10-byte line still fits and an 11-byte line
    // rotates first. An empty file is never rotated, so a single line longer than the limit is
    // still written.
    if (opened && _size > 0 && _size + text.size() > _rotateBytes) rotate();
    if (_fd < 0) {
        warnOnce(CANNOT_WRITE + filePath().string() + KEPT_IN_MEMORY);
        return false;
    }
    // One write per line: with O_APPEND the line lands whole at the end, and once write returns
    // it is the operating system's to keep even if the game dies right after.
    // A short write (a signal, a nearly full disk) goes on from where it stopped.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno and could loop forever, so it ends here too and is
        // reported as a full disk.
        if (n <= 0) {
            warnOnce(CANNOT_WRITE + filePath().string() + ": " + std::strerror(n < 0 ? errno : ENOSPC) +
                     KEPT_IN_MEMORY);
            // Half a line would run into the next one: what part of it was written goes.
            if (done > 0 && ::ftruncate(_fd, static_cast<off_t>(_size)) != 0)
                warnOnce(CANNOT_WRITE + filePath().string() + ": a part line could not be cut back");
            // The next line then opens the file again and takes its size afresh.
            close();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    _size += text.size();
    ++_written;
    return true;
}

std::vector<std::string> AnalyticsJournal::lines() const {
    std::vector<std::string> out;
    if (_directory.empty()) return out;
    readLines(previousFilePath(), out);
    readLines(filePath(), out);
    return out;
}

static void journal(Runtime& runtime, Json line) { runtime.service<AnalyticsJournal>().append(std::move(line)); }

// ---- the service client ------------------------------------------------------------------------

void AnalyticsService::initialize() {
    ++_initializeCount;
    if (_initialized) return;
    _initialized = true;
    journal(runtime(), Json{{"client", "service"}, {"event", "initialize"}});
}

void AnalyticsService::setTrackingListener(AppTrackingListener* listener) {
    _listener = listener;
    // A cross-cast: it finds the Object side of a listener that is also a component, and gives
    // null for a plain listener or for null.
    auto* object = dynamic_cast<Object*>(listener);
    _listenerIsObject = object != nullptr;
    _listenerObject = Ref<Object>(object);
}

AppTrackingListener* AnalyticsService::listener() const {
    // The flag tells a Ref that went null from one that never held an Object; a plain listener is
    // returned as it is.
    if (_listenerIsObject && !_listenerObject) return nullptr;   // its component is gone
    return _listener;
}

void AnalyticsService::deliverTrackingAuthorization(TrackingAuthorization status) {
    keepRecent(_delivered, status);
    journal(
        runtime(),
        Json{{"client", "service"}, {"event", "trackingAuthorization"}, {"status", trackingAuthorizationName(status)}});
    // Recorded and journalled before the listener is called, so events it sends in reply come
    // after the answer in the file.
    AppTrackingListener* l = listener();
    if (!l) return;
    switch (status) {
        case TrackingAuthorization::NotDetermined: l->onTrackingNotDetermined(); break;
        case TrackingAuthorization::Restricted: l->onTrackingRestricted(); break;
        case TrackingAuthorization::Denied: l->onTrackingDenied(); break;
        case TrackingAuthorization::Authorized: l->onTrackingAuthorized(); break;
    }
}

void AnalyticsService::progressionEvent(ProgressionStatus status, const std::string& name) {
    keepRecent(_progression, ProgressionEvent{status, name, _initialized});
    journal(runtime(), Json{{"client", "service"},
                            {"event", "progression"},
                            {"status", progressionStatusName(status)},
                            {"name", name},
                            {"initialized", _initialized}});
}

void AnalyticsService::resourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    keepRecent(_resources, ResourceEvent{flow, currency, amount, itemType, itemId, _initialized});
    journal(runtime(), Json{{"client", "service"},
                            {"event", "resource"},
                            {"flow", resourceFlowName(flow)},
                            {"currency", currency},
                            {"amount", amount},
                            {"itemType", itemType},
                            {"itemId", itemId},
                            {"initialized", _initialized}});
}

// ---- the publisher's client --------------------------------------------------------------------

void PublisherAnalytics::send(PublisherEventKind kind, int level) {
    keepRecent(_events, PublisherEvent{kind, level});
    journal(runtime(), Json{{"client", "publisher"}, {"event", publisherEventName(kind)}, {"level", level}});
}

void PublisherAnalytics::levelStarted(int level) { send(PublisherEventKind::LevelStarted, level); }
void PublisherAnalytics::levelCompleted(int level) { send(PublisherEventKind::LevelCompleted, level); }
void PublisherAnalytics::levelFailed(int level) { send(PublisherEventKind::LevelFailed, level); }

}  // namespace velmora
