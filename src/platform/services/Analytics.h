#pragma once
// The two analytics clients. Nothing leaves the machine: each client records what it was given
// (tests read it) and, when a data directory is set, appends every event as one compact JSON line
// to `analytics.jsonl` there:
//   {"client":"service","event":"progression","status":"Start","name":"Level
//   7","initialized":true,"frame":12,"time":0.2}
//   {"client":"publisher","event":"levelCompleted","level":7,"frame":700,"time":11.65}
//
// Events sent to the service client before initialize() are not lost: they are recorded and
// written at once, marked "initialized":false, so a missing initialisation shows in the file.
// A file that cannot be written gives one warning in the log; recording goes on in memory.
//
// With a store given (`useOutbox`, as the game runs), an event is first a line in the store's
// outbox: it commits on its own as it is reported, or with the commit of the change it reports
// when sent inside that change's Transaction (a purchase's "Buy"), and after every commit the
// lines not yet in the file are appended, in order, each with its outbox number "seq". A kill
// before the commit leaves neither the change nor its line; a kill after it leaves the line in the
// outbox, and the next start appends it (lines already in the file, by "seq", are not repeated).
// A line that cannot be written whole is cut back off the file and tried again after the next
// commit, so the file never holds half a line. Without a store each event is appended at once.
// The file stays open and each event is one write that reaches the operating system at once, so
// a crash loses nothing already reported. Past ANALYTICS_ROTATE_BYTES (far more than a session
// writes) the file becomes analytics.jsonl.1, replacing the one before, and a new file starts;
// readers read the .1 file first, then the current one (`AnalyticsJournal::lines`). In memory
// each client keeps its most recent ANALYTICS_EVENTS_KEPT events of a kind.
//
//   auto& service = gameObject().runtime().service<AnalyticsService>();
//   service.setTrackingListener(this);            // an AppTrackingListener
//   service.initialize();
//   service.progressionEvent(ProgressionStatus::Start, "Level 1");
//   gameObject().runtime().service<PublisherAnalytics>().levelStarted(1);

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora {

constexpr const char* ANALYTICS_FILE_NAME = "analytics.jsonl";
constexpr const char* ANALYTICS_PREVIOUS_FILE_NAME = "analytics.jsonl.1";
constexpr size_t ANALYTICS_ROTATE_BYTES = 16u << 20;
constexpr size_t ANALYTICS_EVENTS_KEPT = 1024;

// Appends analytics lines to the data directory's analytics.jsonl; writes nothing without one.
class AnalyticsJournal : public Service {
public:
    AnalyticsJournal() = default;
    ~AnalyticsJournal() override;
    AnalyticsJournal(const AnalyticsJournal&) = delete;
    AnalyticsJournal& operator=(const AnalyticsJournal&) = delete;

    // Empty: no file. The directory is created when the first line is written.
    void setDirectory(std::filesystem::path directory);
    const std::filesystem::path& directory() const { return _directory; }
    std::filesystem::path filePath() const;
    std::filesystem::path previousFilePath() const;
    // From now on lines go through `store`'s outbox (see above); what it holds is appended now.
    void useOutbox(KeyValueStore& store);
    // Adds the frame and time stamps and appends the line (through the outbox when there is one);
    // false when it could not be written.
    bool append(Json line);
    int linesWritten() const { return _written; }
    // The size past which the file is rotated (tests make it small).
    void setRotateBytes(size_t bytes) { _rotateBytes = bytes; }
    // Every line on disk, oldest first: the previous file, then the current one.
    std::vector<std::string> lines() const;

private:
    bool open();
    void close();
    bool rotate();
    void warnOnce(const std::string& text);
    // Appends `text` whole, or cuts back what part of it was written; false then.
    bool writeLine(const std::string& text);
    void exportOutbox();
    void leaveOutbox();

    std::filesystem::path _directory;
    int _fd = -1;
    size_t _size = 0;                    // bytes in the open file
    size_t _rotateBytes = ANALYTICS_ROTATE_BYTES;
    int _written = 0;
    bool _warned = false;
    KeyValueStore* _outbox = nullptr;   // not owned; the runtime's store outlives its services
    EventToken _committedToken = 0;
    int64_t _exported = 0;   // the last outbox line in the file
};

// The four answers the operating system gives to the app-tracking authorisation request.
enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };
const char* trackingAuthorizationName(TrackingAuthorization status);

// Receives the tracking answer. A listener that is also an Object (a component) is dropped once
// it is destroyed; any other listener must be removed before it goes away.
class AppTrackingListener {
public:
    virtual ~AppTrackingListener() = default;
    virtual void onTrackingNotDetermined() = 0;
    virtual void onTrackingRestricted() = 0;
    virtual void onTrackingDenied() = 0;
    virtual void onTrackingAuthorized() = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* progressionStatusName(ProgressionStatus status);

enum class ResourceFlow { Source, Sink };
const char* resourceFlowName(ResourceFlow flow);

struct ProgressionEvent {
    ProgressionStatus status;
    std::string name;
    bool initialized;   // false when sent before initialize()
};

struct ResourceEvent {
    ResourceFlow flow;
    std::string currency;
    float amount;
    std::string itemType;
    std::string itemId;
    bool initialized;
};

class AnalyticsService : public Service {
public:
    // Idempotent; each call is recorded (initializeCount) but only the first writes a line.
    void initialize();
    bool isInitialized() const { return _initialized; }
    int initializeCount() const { return _initializeCount; }

    void setTrackingListener(AppTrackingListener* listener);
    // The operating system's answer: passed to the listener (if any) and written to the file.
    void deliverTrackingAuthorization(TrackingAuthorization status);
    const std::vector<TrackingAuthorization>& deliveredAuthorizations() const { return _delivered; }

    void progressionEvent(ProgressionStatus status, const std::string& name);
    void resourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId);
    const std::vector<ProgressionEvent>& progressionEvents() const { return _progression; }
    const std::vector<ResourceEvent>& resourceEvents() const { return _resources; }

private:
    AppTrackingListener* listener() const;
    bool _initialized = false;
    int _initializeCount = 0;
    AppTrackingListener* _listener = nullptr;   // not owned
    Ref<Object> _listenerObject;                // guards _listener when it is an Object
    bool _listenerIsObject = false;
    std::vector<TrackingAuthorization> _delivered;
    std::vector<ProgressionEvent> _progression;
    std::vector<ResourceEvent> _resources;
};

enum class PublisherEventKind { LevelStarted, LevelCompleted, LevelFailed };
const char* publisherEventName(PublisherEventKind kind);   // "levelStarted", ...

struct PublisherEvent {
    PublisherEventKind kind;
    int level;
};

// The publisher's client: level started, completed and failed with the level number.
class PublisherAnalytics : public Service {
public:
    void levelStarted(int level);
    void levelCompleted(int level);
    void levelFailed(int level);
    const std::vector<PublisherEvent>& events() const { return _events; }

private:
    void send(PublisherEventKind kind, int level);
    std::vector<PublisherEvent> _events;
};

}  // namespace velmora
