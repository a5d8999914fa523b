#pragma once
// A recording of a run: what it needs to be played again frame for frame, as JSON lines.
//
// Line 1 is the header: the format and its version, the random seed, the first scene, the test
// scene, whether the run was headless, "dev": true when it was started with --dev, and the store's
// contents at the start. Then one line per frame: its time step, what was done before the tick and
// after it (touches fed, development commands), and the clock seeds handed out during the frame.
// A run that ended normally closes with an end line: its frame count, the store's contents, a
// digest of the analytics events and a hash of the last frame drawn, which a replay compares with
// its own.
//
//   {"replay":"velmora","version":1,"seed":1,"scene":"Boot","testScene":null,"headless":true,"store":{},
//    "renderer":{"gl":"llvmpipe (LLVM 15.0.6, 256 bits)","samples":0,"width":540,"height":960}}
//   {"frame":1,"dt":0.01666666753590107}
//   {"frame":73,"dt":0.01666666753590107,"after":[["down",540.0,960.0,0],["up",540.0,960.0,0]]}
//   {"frame":180,"dt":0.01666666753590107,"after":[["win"]],"seeds":[1735000012345]}
//   {"end":{"frames":600,"store":{"BriskenSaves":"{...}"},"analytics":{"events":4,"digest":"..."},"frameHash":"..."}}
//
// Reading checks every line before anything is played and names the first bad one.
//
//   std::string error;
//   std::optional<Replay> replay = readReplayFile("run.jsonl", error);
//   if (!replay) std::fprintf(stderr, "%s\n", error.c_str());   // "run.jsonl line 3: ..."

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/render/RendererInfo.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::app {

inline constexpr const char* REPLAY_FORMAT = "velmora";
inline constexpr int REPLAY_VERSION = 1;

using StoreContents = KeyValueStore::Contents;

// Something done to the game between ticks.
struct ReplayAction {
    enum class Kind { Feed, Win, SetCoins };
    Kind kind = Kind::Feed;
    PointerFeed feed;   // Feed
    int coins = 0;      // SetCoins
    bool operator==(const ReplayAction& o) const {
        return kind == o.kind && coins == o.coins && feed.kind == o.feed.kind && feed.fingerId == o.feed.fingerId &&
               feed.position.x == o.feed.position.x && feed.position.y == o.feed.position.y;
    }
};

struct ReplayHeader {
    uint64_t seed = 1;
    std::string scene;
    std::optional<int> testScene;
    bool headless = true;
    StoreContents store;
    std::optional<RendererInfo> renderer;   // none in recordings made before it was kept
    bool dev = false;                       // started with --dev (older recordings: false)
};

struct ReplayFrame {
    float dt = 0;
    std::vector<ReplayAction> before;   // before the tick, in order
    std::vector<ReplayAction> after;    // after the tick, in order
    std::vector<uint64_t> seeds;        // clock seeds handed out during the frame, in order
};

// How a run ended, to compare a replay with its recording.
struct RunEnd {
    int frames = 0;
    StoreContents store;
    int analyticsEvents = 0;
    std::string analyticsDigest;
    std::string frameHash;   // empty when no frame was drawn
};

struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::optional<RunEnd> end;   // none when the recorded run did not end normally
};

std::string headerLine(const ReplayHeader& header);
std::string frameLine(int frameNumber, const ReplayFrame& frame);
std::string endLine(const RunEnd& end);

// Parses a whole recording; none with `error` naming the file and line of the first fault.
std::optional<Replay> parseReplay(const std::string& text, const std::string& fileName, std::string& error);
// The largest recording read: an hour of play with busy fingers stays far below it.
inline constexpr size_t MAX_REPLAY_BYTES = 256u << 20;
// Reads a plain file of at most MAX_REPLAY_BYTES (a FIFO or a device is refused, never waited on).
std::optional<Replay> readReplayFile(const std::string& path, std::string& error);

// What differs between a recorded end and a replayed one, one text per difference; the frame
// hashes are compared only when `compareFrames` (both drawn the same way).
std::vector<std::string> compareRunEnds(const RunEnd& recorded, const RunEnd& replayed, bool compareFrames);

}  // namespace velmora::app
