/*
 * Turns a recording into lines of JSON and back, and compares how two runs ended. The line
 * functions write one JSON object each; `parseReplay` takes them back in a fixed order: the
 * header, frames numbered from 1, then at most one end line. Its helpers check every value before
 * converting it and throw `LineError` at the first fault, which `parseReplay` catches and turns
 * into a message with the file name and line number. A format change has to be made in both the
 * writing and the reading function, since the readers refuse keys they do not know.
 */
#include "app/ReplayFile.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/core/Fields.h"
#include "platform/core/RegularFile.h"

namespace velmora::app {

namespace {

// A fault in one line; the reader adds the file and line number.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* feedName(PointerFeedKind kind) {
    switch (kind) {
        case PointerFeedKind::Down: return "down";
        case PointerFeedKind::Move: return "move";
        case PointerFeedKind::Up: return "up";
        case PointerFeedKind::Cancel: return "cancel";
    }
    return "?";
}

// The JSON type carries the value's type, so the number 5 and the text "5" stay apart when
// `storeOf` reads them. Starting from an object makes an empty store `{}` rather than null, which
// `storeOf` would refuse.
Json storeJson(const StoreContents& store) {
    Json out = Json::object();
    for (const auto& [key, value] : store) {
        if (const int64_t* i = std::get_if<int64_t>(&value)) out[key] = *i;
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

// Each action is a list with its kind first, such as `["down",12.5,300.0,0]` for x, y and finger,
// or `["coins",50]`. A cancel is written without position or finger, so those are lost in the
// recording.
Json actionsJson(const std::vector<ReplayAction>& actions) {
    Json out = Json::array();
    for (const ReplayAction& a : actions) {
        switch (a.kind) {
            case ReplayAction::Kind::Feed:
                if (a.feed.kind == PointerFeedKind::Cancel) out.push_back(Json::array({"cancel"}));
                else
                    out.push_back(
                        Json::array({feedName(a.feed.kind), a.feed.position.x, a.feed.position.y, a.feed.fingerId}));
                break;
            case ReplayAction::Kind::Win: out.push_back(Json::array({"win"})); break;
            case ReplayAction::Kind::SetCoins: out.push_back(Json::array({"coins", a.coins})); break;
        }
    }
    return out;
}

// Refusing unknown keys makes a misspelt optional key an error; otherwise it would pass as a
// missing one.
void checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& what) {
    for (const auto& item : j.items()) {
        bool known = false;
        for (const char* k : allowed) known = known || item.key() == k;
        if (!known) throw LineError(what + ": unknown key '" + item.key() + "'");
    }
}

// The check has to come first, because `[]` on a constant JSON object must not be given a missing
// key. The result refers into `j`, so `j` has to outlive it.
const Json& need(const Json& j, const char* key, const std::string& what) {
    if (!j.contains(key)) throw LineError(what + ": '" + key + "' is missing");
    return j[key];
}

int intOf(const Json& j, const std::string& what) {
    // The range is compared in 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping. A number written as 2.0 is refused too, since JSON parsing stores it as a
    // floating-point value.
    if (!j.is_number_integer() || j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
        throw LineError(what + " must be a whole number");
    return j.get<int>();
}

float finiteFloat(const Json& j, const std::string& what) {
    if (!j.is_number()) throw LineError(what + " must be a number");
    const double v = j.get<double>();
    // The limit of 1e9 either way also keeps the cast to float within range.
    if (!std::isfinite(v) || std::abs(v) > 1e9) throw LineError(what + " must be a finite number");
    return static_cast<float>(v);
}

StoreContents storeOf(const Json& j, const std::string& what) {
    if (!j.is_object()) throw LineError(what + " must be an object of keys and values");
    StoreContents out;
    for (const auto& item : j.items()) {
        if (item.value().is_string()) out[item.key()] = item.value().get<std::string>();
        else if (item.value().is_number_integer() &&
                 !(item.value().is_number_unsigned() && item.value().get<uint64_t>() > INT64_MAX))
            out[item.key()] = item.value().get<int64_t>();
        else throw LineError(what + " value of '" + item.key() + "' must be a whole number or a string");
    }
    return out;
}

// Reads back what `actionsJson` writes, keeping the order of the list. Messages count actions from
// 1.
std::vector<ReplayAction> actionsOf(const Json& j, const std::string& what) {
    if (!j.is_array()) throw LineError("'" + what + "' must be a list of actions");
    std::vector<ReplayAction> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& a = j[i];
        const std::string at = "'" + what + "' action " + std::to_string(i + 1);
        if (!a.is_array() || a.empty() || !a[0].is_string())
            throw LineError(at + " must be a list starting with its kind");
        const std::string kind = a[0].get<std::string>();
        // Touches and cancels set just the feed and rely on the default `kind`; win and coins set
        // it themselves.
        ReplayAction action;
        // `n` includes the kind itself, so `arity(4)` asks for three values, and the message says
        // 3. It must run before the values are indexed.
        auto arity = [&](size_t n) {
            if (a.size() != n) throw LineError(at + " ('" + kind + "') needs " + std::to_string(n - 1) + " values");
        };
        if (kind == "down" || kind == "move" || kind == "up") {
            arity(4);
            action.feed.kind = kind == "down"   ? PointerFeedKind::Down
                               : kind == "move" ? PointerFeedKind::Move
                                                : PointerFeedKind::Up;
            action.feed.position = {finiteFloat(a[1], at + " x"), finiteFloat(a[2], at + " y")};
            action.feed.fingerId = intOf(a[3], at + " finger");
            if (action.feed.fingerId < 0) throw LineError(at + " finger must not be negative");
        } else if (kind == "cancel") {
            arity(1);
            action.feed.kind = PointerFeedKind::Cancel;
        } else if (kind == "win") {
            arity(1);
            action.kind = ReplayAction::Kind::Win;
        } else if (kind == "coins") {
            arity(2);
            action.kind = ReplayAction::Kind::SetCoins;
            action.coins = intOf(a[1], at + " balance");
        } else {
            throw LineError(at + ": unknown kind '" + kind + "'");
        }
        out.push_back(action);
    }
    return out;
}

RendererInfo rendererOf(const Json& j) {
    if (!j.is_object()) throw LineError("header 'renderer' must be an object");
    checkKeys(j, {"gl", "samples", "width", "height"}, "header 'renderer'");
    const Json& gl = need(j, "gl", "header 'renderer'");
    if (!gl.is_string()) throw LineError("header 'renderer' 'gl' must be a text");
    RendererInfo r{gl.get<std::string>(), intOf(need(j, "samples", "header 'renderer'"), "header 'renderer' 'samples'"),
                   intOf(need(j, "width", "header 'renderer'"), "header 'renderer' 'width'"),
                   intOf(need(j, "height", "header 'renderer'"), "header 'renderer' 'height'")};
    // Zero samples are accepted, but a width or height of zero is not.
    if (r.samples < 0 || r.width <= 0 || r.height <= 0)
        throw LineError("header 'renderer' needs samples of 0 or more and a width and height above 0");
    return r;
}

ReplayHeader headerOf(const Json& j) {
    // The order of these tests matters: `replay` is looked up only once the line is known to be an
    // object that has it.
    if (!j.is_object() || !j.contains("replay") || j["replay"] != REPLAY_FORMAT)
        throw LineError("not a velmora recording (the first line must be its header)");
    const Json& version = need(j, "version", "header");
    // The version is checked before the keys, so a recording of another version is reported as
    // that and not as having an unknown key.
    if (!version.is_number_integer() || version.get<int64_t>() != REPLAY_VERSION)
        throw LineError("recorded in replay version " + version.dump() + "; this game plays version " +
                        std::to_string(REPLAY_VERSION));
    checkKeys(j, {"replay", "version", "seed", "scene", "testScene", "headless", "dev", "store", "renderer"}, "header");
    ReplayHeader h;
    const Json& seed = need(j, "seed", "header");
    // JSON parsing stores whole numbers without a minus sign as unsigned, so the full 64-bit range
    // is taken, while -1 and 1.0 are refused.
    if (!seed.is_number_unsigned()) throw LineError("header 'seed' must be a whole number, not negative");
    h.seed = seed.get<uint64_t>();
    const Json& scene = need(j, "scene", "header");
    if (!scene.is_string() || scene.get<std::string>().empty()) throw LineError("header 'scene' must be a scene name");
    h.scene = scene.get<std::string>();
    // Null and a missing key mean the same: no test scene. `headerLine` writes the null.
    if (j.contains("testScene") && !j["testScene"].is_null()) {
        h.testScene = intOf(j["testScene"], "header 'testScene'");
        if (*h.testScene < 0) throw LineError("header 'testScene' must not be negative");
    }
    const Json& headless = need(j, "headless", "header");
    if (!headless.is_boolean()) throw LineError("header 'headless' must be true or false");
    h.headless = headless.get<bool>();
    // `headerLine` leaves the key out unless it is true, so a missing one keeps the default of
    // `h.dev`.
    if (j.contains("dev")) {
        if (!j["dev"].is_boolean()) throw LineError("header 'dev' must be true or false");
        h.dev = j["dev"].get<bool>();
    }
    h.store = storeOf(need(j, "store", "header"), "header 'store'");
    if (j.contains("renderer")) h.renderer = rendererOf(j["renderer"]);
    return h;
}

// The caller must have checked that `j` is an object with a `frame` key. Demanding the next number
// in turn catches lines that were lost, repeated or swapped.
ReplayFrame frameOf(const Json& j, int expectedNumber) {
    checkKeys(j, {"frame", "dt", "before", "after", "seeds"}, "frame");
    const Json& number = j["frame"];
    if (!number.is_number_integer() || number.get<int64_t>() != expectedNumber)
        throw LineError("expected frame " + std::to_string(expectedNumber) + ", found " + number.dump());
    ReplayFrame f;
    f.dt = finiteFloat(need(j, "dt", "frame"), "'dt'");
    // Tested after narrowing to float: 1e-50 is above zero in the file but becomes 0 as a float,
    // and is refused here.
    if (!(f.dt > 0)) throw LineError("'dt' must be more than zero");
    // A missing list means an empty one, since `frameLine` leaves empty lists out.
    if (j.contains("before")) f.before = actionsOf(j["before"], "before");
    if (j.contains("after")) f.after = actionsOf(j["after"], "after");
    if (j.contains("seeds")) {
        if (!j["seeds"].is_array()) throw LineError("'seeds' must be a list of whole numbers");
        for (const Json& s : j["seeds"]) {
            if (!s.is_number_unsigned()) throw LineError("'seeds' must hold whole numbers, not negative");
            f.seeds.push_back(s.get<uint64_t>());
        }
    }
    return f;
}

// The caller must have checked that `j` is an object with an `end` key; `frameCount` is the number
// of frames read so far.
RunEnd endOf(const Json& j, int frameCount) {
    checkKeys(j, {"end"}, "end line");
    const Json& e = j["end"];
    if (!e.is_object()) throw LineError("'end' must be an object");
    checkKeys(e, {"frames", "store", "analytics", "frameHash"}, "end");
    RunEnd end;
    end.frames = intOf(need(e, "frames", "end"), "end 'frames'");
    // Frame numbers alone cannot show that the last frames are gone. If the end names 120 and the
    // file stops at frame 119, this finds it.
    if (end.frames != frameCount)
        throw LineError("the end names " + std::to_string(end.frames) + " frames, the file holds " +
                        std::to_string(frameCount));
    end.store = storeOf(need(e, "store", "end"), "end 'store'");
    const Json& analytics = need(e, "analytics", "end");
    if (!analytics.is_object()) throw LineError("end 'analytics' must be an object");
    checkKeys(analytics, {"events", "digest"}, "end 'analytics'");
    end.analyticsEvents = intOf(need(analytics, "events", "end 'analytics'"), "end 'analytics' 'events'");
    const Json& digest = need(analytics, "digest", "end 'analytics'");
    const Json& hash = need(e, "frameHash", "end");
    if (!digest.is_string() || !hash.is_string()) throw LineError("end 'digest' and 'frameHash' must be texts");
    end.analyticsDigest = digest.get<std::string>();
    end.frameHash = hash.get<std::string>();
    return end;
}

}  // namespace

std::string headerLine(const ReplayHeader& h) {
    Json j;
    j["replay"] = REPLAY_FORMAT;
    j["version"] = REPLAY_VERSION;
    j["seed"] = h.seed;
    j["scene"] = h.scene;
    j["testScene"] = h.testScene ? Json(*h.testScene) : Json(nullptr);
    j["headless"] = h.headless;
    if (h.dev) j["dev"] = true;
    j["store"] = storeJson(h.store);
    if (h.renderer)
        j["renderer"] = {{"gl", h.renderer->gl},
                         {"samples", h.renderer->samples},
                         {"width", h.renderer->width},
                         {"height", h.renderer->height}};
    // Dumped without indentation, the JSON stays on one line, as line breaks inside texts are
    // escaped. `parseReplay` depends on that.
    return j.dump();
}

std::string frameLine(int frameNumber, const ReplayFrame& f) {
    Json j;
    j["frame"] = frameNumber;
    // The float is widened to a double here and narrowed again by `finiteFloat`, which gives back
    // the same value, so a replayed frame can use exactly the recorded time step.
    j["dt"] = f.dt;
    if (!f.before.empty()) j["before"] = actionsJson(f.before);
    if (!f.after.empty()) j["after"] = actionsJson(f.after);
    if (!f.seeds.empty()) j["seeds"] = f.seeds;
    return j.dump();
}

std::string endLine(const RunEnd& end) {
    Json e;
    e["frames"] = end.frames;
    e["store"] = storeJson(end.store);
    e["analytics"] = {{"events", end.analyticsEvents}, {"digest", end.analyticsDigest}};
    e["frameHash"] = end.frameHash;
    Json j;
    j["end"] = std::move(e);
    return j.dump();
}

// Returns nothing and sets `error` at the first fault; no partly read replay is handed out. A
// missing end line is no fault: `replay.end` is then left unset, as in a recording cut short.
std::optional<Replay> parseReplay(const std::string& text, const std::string& fileName, std::string& error) {
    Replay replay;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool ended = false;
    try {
        while (std::getline(in, line)) {
            ++lineNumber;
            // Tested before the empty-line check, so even a blank line after the end is reported
            // as following it.
            if (ended) throw LineError("nothing may follow the end line");
            if (line.empty()) throw LineError("empty line");
            // The `false` makes bad JSON come back as a discarded value instead of an exception,
            // which the `LineError` handler below would not catch.
            Json j = Json::parse(line, nullptr, false);
            if (j.is_discarded()) throw LineError("not a JSON line");
            if (lineNumber == 1) {
                replay.header = headerOf(j);
            } else if (j.is_object() && j.contains("end")) {
                replay.end = endOf(j, static_cast<int>(replay.frames.size()));
                ended = true;
            } else {
                if (!j.is_object() || !j.contains("frame")) throw LineError("neither a frame nor the end");
                // With two frames kept, this line has to be frame 3.
                replay.frames.push_back(frameOf(j, static_cast<int>(replay.frames.size()) + 1));
            }
        }
        if (lineNumber == 0) {
            // No line was read, so the number is set by hand for the message.
            lineNumber = 1;
            throw LineError("the file is empty");
        }
        if (replay.frames.empty()) {
            lineNumber = 2;
            throw LineError("the recording holds no frames");
        }
    } catch (const LineError& e) {
        error = fileName + " line " + std::to_string(lineNumber) + ": " + e.what();
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> readReplayFile(const std::string& path, std::string& error) {
    std::string why;
    const std::optional<std::string> text = readRegularFile(path, MAX_REPLAY_BYTES, why);
    if (!text) {
        error = "cannot read the recording '" + path + "': " + why;
        return std::nullopt;
    }
    // The path serves as the file name, so faults in the content are reported as path, line number
    // and reason.
    return parseReplay(*text, path, error);
}

// Gives one text per difference; an empty list means that everything compared was equal. It does
// not stop at the first difference.
std::vector<std::string> compareRunEnds(const RunEnd& recorded, const RunEnd& replayed, bool compareFrames) {
    std::vector<std::string> out;
    if (recorded.frames != replayed.frames)
        out.push_back("frames: recorded " + std::to_string(recorded.frames) + ", replayed " +
                      std::to_string(replayed.frames));
    // Keys from both sides are joined, so one that exists on a single side is reported against
    // "nothing". The set also fixes the order of the report.
    std::set<std::string> keys;
    for (const auto& kv : recorded.store) keys.insert(kv.first);
    for (const auto& kv : replayed.store) keys.insert(kv.first);
    auto shown = [](const StoreContents& s, const std::string& key) {
        auto it = s.find(key);
        if (it == s.end()) return std::string("nothing");
        if (const int64_t* i = std::get_if<int64_t>(&it->second)) return std::to_string(*i);
        // Texts are shown in JSON quotes, so the text "5" differs from the number 5, and the text
        // "nothing" from a missing key.
        return Json(std::get<std::string>(it->second)).dump();
    };
    for (const std::string& key : keys) {
        const std::string a = shown(recorded.store, key), b = shown(replayed.store, key);
        if (a != b) out.push_back("store \"" + key + "\": recorded " + a + ", replayed " + b);
    }
    // Events and digest share one entry, so a difference in both is reported once.
    if (recorded.analyticsEvents != replayed.analyticsEvents || recorded.analyticsDigest != replayed.analyticsDigest)
        out.push_back("analytics: recorded " + std::to_string(recorded.analyticsEvents) + " events (" +
                      recorded.analyticsDigest + "), replayed " + std::to_string(replayed.analyticsEvents) + " (" +
                      replayed.analyticsDigest + ")");
    // Without `compareFrames` a differing frame hash is passed over, while the checks above still
    // count.
    if (compareFrames && recorded.frameHash != replayed.frameHash)
        out.push_back("last frame: recorded " + recorded.frameHash + ", replayed " + replayed.frameHash);
    return out;
}

}  // namespace velmora::app
