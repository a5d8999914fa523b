#include "platform/services/Analytics.h"

#include <fstream>
#include <system_error>

namespace velmora {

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

void AnalyticsJournal::setDirectory(std::filesystem::path directory) {
    _directory = std::move(directory);
    _warned = false;
}

std::filesystem::path AnalyticsJournal::filePath() const {
    return _directory.empty() ? std::filesystem::path() : _directory / ANALYTICS_FILE_NAME;
}

bool AnalyticsJournal::append(Json line) {
    if (_directory.empty()) return false;
    if (Runtime::hasCurrent()) {
        line["frame"] = Runtime::current().time().frameCount;
        line["time"] = Runtime::current().time().time;
    }
    std::error_code ec;
    std::filesystem::create_directories(_directory, ec);
    std::ofstream out(filePath(), std::ios::app | std::ios::binary);
    if (out) out << line.dump() << '\n';
    out.flush();
    if (!out) {
        if (!_warned && Runtime::hasCurrent())
            Runtime::current().log().warning("analytics: cannot write " + filePath().string() +
                                              "; events are kept in memory only");
        _warned = true;
        return false;
    }
    ++_written;
    return true;
}

static void journal(Json line) {
    if (Runtime::hasCurrent()) Runtime::current().service<AnalyticsJournal>().append(std::move(line));
}

// ---- the service client ------------------------------------------------------------------------

AnalyticsService& AnalyticsService::instance() { return Runtime::current().service<AnalyticsService>(); }

void AnalyticsService::initialize() {
    ++_initializeCount;
    if (_initialized) return;
    _initialized = true;
    journal(Json{{"client", "service"}, {"event", "initialize"}});
}

void AnalyticsService::setTrackingListener(AppTrackingListener* listener) {
    _listener = listener;
    auto* object = dynamic_cast<Object*>(listener);
    _listenerIsObject = object != nullptr;
    _listenerObject = Ref<Object>(object);
}

AppTrackingListener* AnalyticsService::listener() const {
    if (_listenerIsObject && !_listenerObject) return nullptr;   // its component is gone
    return _listener;
}

void AnalyticsService::deliverTrackingAuthorization(TrackingAuthorization status) {
    _delivered.push_back(status);
    journal(Json{{"client", "service"}, {"event", "trackingAuthorization"}, {"status", trackingAuthorizationName(status)}});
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
    _progression.push_back({status, name, _initialized});
    journal(Json{{"client", "service"}, {"event", "progression"}, {"status", progressionStatusName(status)},
                 {"name", name}, {"initialized", _initialized}});
}

void AnalyticsService::resourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    _resources.push_back({flow, currency, amount, itemType, itemId, _initialized});
    journal(Json{{"client", "service"}, {"event", "resource"}, {"flow", resourceFlowName(flow)}, {"currency", currency},
                 {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}, {"initialized", _initialized}});
}

// ---- the publisher's client --------------------------------------------------------------------

PublisherAnalytics& PublisherAnalytics::instance() { return Runtime::current().service<PublisherAnalytics>(); }

void PublisherAnalytics::send(PublisherEventKind kind, int level) {
    _events.push_back({kind, level});
    journal(Json{{"client", "publisher"}, {"event", publisherEventName(kind)}, {"level", level}});
}

void PublisherAnalytics::levelStarted(int level) { send(PublisherEventKind::LevelStarted, level); }
void PublisherAnalytics::levelCompleted(int level) { send(PublisherEventKind::LevelCompleted, level); }
void PublisherAnalytics::levelFailed(int level) { send(PublisherEventKind::LevelFailed, level); }

}  // namespace velmora
