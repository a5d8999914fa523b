/*
 * Condenses the end of a run into values that can be compared: the store's contents, and two
 * hashes that share one running FNV-1a state passed through mix. Analytics events are first
 * written out as JSON text and that text is hashed, while the last frame is hashed straight from
 * its pixels.
 */
#include "app/RunEnd.h"

#include <cstdio>

#include "platform/core/Fields.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::app {

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// Continues from the value in h, so several buffers can be chained; h must start at FNV_OFFSET.
void mix(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * FNV_PRIME;
}

std::string hex(uint64_t h) {
    // Sixteen hex digits, padded with zeros, plus the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Every event the two analytics clients were given, in order per kind.
Json analyticsEvents(Runtime& rt, int& count) {
    Json out = Json::array();
    const auto& service = rt.service<AnalyticsService>();
    out.push_back({{"initialize", service.initializeCount()}});
    for (TrackingAuthorization a : service.deliveredAuthorizations())
        out.push_back({{"tracking", trackingAuthorizationName(a)}});
    for (const ProgressionEvent& e : service.progressionEvents())
        out.push_back(
            {{"progression", progressionStatusName(e.status)}, {"name", e.name}, {"initialized", e.initialized}});
    for (const ResourceEvent& e : service.resourceEvents())
        out.push_back({{"resource", resourceFlowName(e.flow)},
                       {"currency", e.currency},
                       {"amount", e.amount},
                       {"itemType", e.itemType},
                       {"itemId", e.itemId},
                       {"initialized", e.initialized}});
    for (const PublisherEvent& e : rt.service<PublisherAnalytics>().events())
        out.push_back({{"publisher", publisherEventName(e.kind)}, {"level", e.level}});
    // The leading "initialize" entry is always there and is not counted: one tracking and two
    // progression entries make four elements and a count of 3.
    count = static_cast<int>(out.size()) - 1;
    return out;
}

}  // namespace

std::string frameHash(SDL_Surface* frame) {
    if (!frame) return "";
    uint64_t h = FNV_OFFSET;
    // Hashing the size first keeps a 2x3 and a 3x2 image with the same bytes apart.
    const int size[2] = {frame->w, frame->h};
    mix(h, size, sizeof size);
    // A row in memory may be longer than its pixels (pitch). Only the pixel bytes are hashed,
    // since the padding could differ between equal images.
    const size_t rowBytes = static_cast<size_t>(frame->w) * frame->format->BytesPerPixel;
    const auto* pixels = static_cast<const unsigned char*>(frame->pixels);
    for (int y = 0; y < frame->h; ++y)
        mix(h, pixels + static_cast<size_t>(y) * static_cast<size_t>(frame->pitch), rowBytes);
    return hex(h);
}

RunEnd captureRunEnd(Runtime& rt, int frames, SDL_Surface* lastFrame) {
    RunEnd end;
    end.frames = frames;
    end.store = rt.store().contents();
    // This call also fills end.analyticsEvents, through the reference.
    const std::string events = analyticsEvents(rt, end.analyticsEvents).dump();
    uint64_t h = FNV_OFFSET;
    mix(h, events.data(), events.size());
    end.analyticsDigest = hex(h);
    end.frameHash = frameHash(lastFrame);
    return end;
}

}  // namespace velmora::app
