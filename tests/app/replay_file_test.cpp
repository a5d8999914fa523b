/*
 * Checks the text form of a recording from both ends: what the parser refuses, and what survives
 * being written and read back. The refusal tests feed broken text or special files and compare the
 * message that comes back. The round-trip test builds a header, a frame and an end line by hand
 * and expects equal values after parsing. The last test drives a recorder around the ticks of one
 * runtime, reads its file, and plays it into a fresh runtime, where the same shuffles must come
 * out.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/DevCommands.h"
#include "app/Recorder.h"
#include "app/ReplayFile.h"
#include "app/Replayer.h"
#include "framework/components/Tools.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"

using namespace velmora;
using namespace velmora::app;

namespace {

// A header the parser accepts, so a case built on it fails at a later line. It has no line break
// of its own; the cases add one before whatever follows.
const std::string HEADER =
    R"({"replay":"velmora","version":1,"seed":3,"scene":"Boot","testScene":null,"headless":true,"store":{}})";
// The smallest valid frame: the action and seed lists may be left out.
const std::string FRAME_1 = R"({"frame":1,"dt":0.016})";

struct BadFile {
    const char* name;
    std::string text;
    const char* error;   // part of the message, after "run.jsonl "
};

// The cases that break the header carry no frame lines, so they also pin the order of checks: the
// header's fault must be reported before the absence of frames. In the later cases everything
// ahead of the named line is valid, and a blank line counts as a line of its own.
const BadFile BAD_FILES[] = {
    {"empty file", "", "line 1: the file is empty"},
    {"not JSON", "{\"replay\":", "line 1: not a JSON line"},
    {"not a recording", R"({"frame":1,"dt":0.016})", "line 1: not a velmora recording"},
    {"another version", R"({"replay":"velmora","version":2,"seed":3,"scene":"Boot","headless":true,"store":{}})",
     "line 1: recorded in replay version 2; this game plays version 1"},
    {"version missing", R"({"replay":"velmora","seed":3})", "line 1: header: 'version' is missing"},
    {"negative seed", R"({"replay":"velmora","version":1,"seed":-3,"scene":"Boot","headless":true,"store":{}})",
     "line 1: header 'seed' must be a whole number"},
    {"store value of another kind",
     R"({"replay":"velmora","version":1,"seed":3,"scene":"Boot","headless":true,"store":{"coins":1.5}})",
     "line 1: header 'store' value of 'coins' must be a whole number"},
    {"unknown header key",
     R"({"replay":"velmora","version":1,"seed":3,"scene":"Boot","headless":true,"store":{},"x":1})",
     "line 1: header: unknown key 'x'"},
    {"dev not a flag", R"({"replay":"velmora","version":1,"seed":3,"scene":"Boot","headless":true,"dev":1,"store":{}})",
     "line 1: header 'dev' must be true or false"},
    {"renderer without a size",
     R"({"replay":"velmora","version":1,"seed":3,"scene":"Boot","headless":true,"store":{},"renderer":{"gl":"x","samples":0}})",
     "line 1: header 'renderer': 'width' is missing"},
    {"renderer of no size",
     R"({"replay":"velmora","version":1,"seed":3,"scene":"Boot","headless":true,"store":{},"renderer":{"gl":"x","samples":0,"width":0,"height":5}})",
     "line 1: header 'renderer' needs samples of 0 or more and a width and height above 0"},
    {"no frames", HEADER + "\n", "line 2: the recording holds no frames"},
    {"frame skipped", HEADER + "\n" + FRAME_1 + "\n" + R"({"frame":3,"dt":0.016})",
     "line 3: expected frame 2, found 3"},
    {"zero step", HEADER + "\n" + R"({"frame":1,"dt":0})", "line 2: 'dt' must be more than zero"},
    {"step not a number", HEADER + "\n" + R"({"frame":1,"dt":"fast"})", "line 2: 'dt' must be a number"},
    {"unknown action", HEADER + "\n" + R"({"frame":1,"dt":0.016,"before":[["jump"]]})",
     "line 2: 'before' action 1: unknown kind 'jump'"},
    {"touch without finger", HEADER + "\n" + R"({"frame":1,"dt":0.016,"after":[["down",1,2]]})",
     "line 2: 'after' action 1 ('down') needs 3 values"},
    {"negative seed in a frame", HEADER + "\n" + R"({"frame":1,"dt":0.016,"seeds":[-1]})",
     "line 2: 'seeds' must hold whole numbers"},
    {"empty line between frames", HEADER + "\n" + FRAME_1 + "\n\n" + R"({"frame":2,"dt":0.016})", "line 3: empty line"},
    {"line after the end",
     HEADER + "\n" + FRAME_1 + "\n" +
         R"({"end":{"frames":1,"store":{},"analytics":{"events":0,"digest":"0"},"frameHash":""}})" + "\n" + FRAME_1,
     "line 4: nothing may follow the end line"},
    {"end with the wrong frame count",
     HEADER + "\n" + FRAME_1 + "\n" +
         R"({"end":{"frames":9,"store":{},"analytics":{"events":0,"digest":"0"},"frameHash":""}})",
     "line 3: the end names 9 frames, the file holds 1"},
};

// Shuffles a deck each time a finger goes down, seeded from the clock as the framework does.
class Dealer : public Component {
public:
    // One deck for each tick that saw a finger go down, in order; this is what the recorded and
    // the replayed run are compared by.
    std::vector<std::vector<int>> deals;
    void update() override {
        if (!gameObject().runtime().service<InputService>().primaryPointerDown()) return;
        // Each deal starts from the same sorted deck, 0 to 19, so its result depends on the
        // shuffle's seed and not on the deal before.
        std::vector<int> deck(20);
        std::iota(deck.begin(), deck.end(), 0);
        RoruzaVIRovudarodizor::Tools::Shuffle(std::span(deck));
        deals.push_back(deck);
    }
};

// Taps on frames 2, 5 and 9 of a ten-frame run, fed after the tick as the autoplay does.
void tapSometimes(Runtime& rt, int frame) {
    // Because the tap comes after the tick, the dealer sees it one frame later: taps on 2, 5 and 9
    // give deals on 3, 6 and 10. A tap on frame 10 would never be dealt, as no tick follows it.
    if (frame == 2 || frame == 5 || frame == 9) {
        // Press and release both arrive between two ticks, and the next tick must still report the
        // press, or no deck would be dealt.
        rt.service<InputService>().pointerDown({100, 200});
        rt.service<InputService>().pointerUp({100, 200});
    }
}

}  // namespace

TEST(AppReplayFile, BadFilesAreRefusedNamingTheLine) {
    for (const BadFile& bad : BAD_FILES) {
        SCOPED_TRACE(bad.name);
        std::string error;
        EXPECT_FALSE(parseReplay(bad.text, "run.jsonl", error).has_value());
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix: file name and line must come first, while further detail may follow.
        EXPECT_EQ(error.rfind(std::string("run.jsonl ") + bad.error, 0), 0u) << error;
    }
}

// A FIFO or a device is refused at once, never waited on or read without end.
TEST(AppReplayFile, OnlyAPlainFileIsRead) {
    test::ScratchDir dir;
    // Nothing ever opens the other end of this FIFO, so a reader that simply opened it would block
    // and hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.jsonl").c_str(), 0644), 0);
    // The link has an ordinary name but leads to a device that yields zeros without end, so the
    // check has to look at what the link points to.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.jsonl");
    for (const char* name : {"fifo.jsonl", "zero.jsonl"}) {
        std::string error;
        EXPECT_FALSE(readReplayFile((dir / name).string(), error));
        EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;
    }
}

TEST(AppReplayFile, LinesReadBackExactly) {
    // Values that a careless number conversion would spoil: a seed of 2^60, past the 2^53 up to
    // which a double holds every whole number, and a store value too big for 32 bits. The store
    // also mixes whole numbers with a string.
    ReplayHeader header{1ull << 60,
                        "Level 1",
                        2,
                        false,
                        {{"coins", -5}, {"big", int64_t{9999999999}}, {"ELASTIC_3", "ELASTIC_3"}},
                        RendererInfo{"llvmpipe (LLVM 15.0.6, 256 bits)", 4, 1080, 1920},
                        true};
    ReplayFrame frame;
    // 1/61 has no exact binary or short decimal form, so a step written with too few digits would
    // come back as a different float.
    frame.dt = 1.0f / 61.0f;
    frame.before = {{ReplayAction::Kind::Win, {}, 0}, {ReplayAction::Kind::SetCoins, {}, -9999999}};
    frame.after = {{ReplayAction::Kind::Feed, {PointerFeedKind::Down, {540.123f, 0.1f}, 2}, 0},
                   {ReplayAction::Kind::Feed, {PointerFeedKind::Cancel, {}, 0}, 0}};
    // Both ends of the unsigned 64-bit range; the largest would not survive a signed or
    // floating-point reading.
    frame.seeds = {0, UINT64_MAX};
    // The frame count has to be 1, the number of frame lines written below, or the parser refuses
    // the file.
    RunEnd end{1, {{"lenght", 3}}, 4, "00ff", "abcdef"};
    std::string error;
    auto replay = parseReplay(headerLine(header) + "\n" + frameLine(1, frame) + "\n" + endLine(end) + "\n", "r", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.seed, header.seed);
    EXPECT_EQ(replay->header.scene, "Level 1");
    EXPECT_EQ(replay->header.testScene, 2);
    EXPECT_FALSE(replay->header.headless);
    EXPECT_TRUE(replay->header.dev) << "a --dev run replays with its development controls";
    EXPECT_EQ(replay->header.store, header.store);
    EXPECT_EQ(replay->header.renderer, header.renderer) << "what drew the frames";
    ASSERT_EQ(replay->frames.size(), 1u);
    EXPECT_EQ(replay->frames[0].dt, frame.dt) << "time steps come back to the bit";
    EXPECT_EQ(replay->frames[0].before, frame.before);
    EXPECT_EQ(replay->frames[0].after, frame.after);
    EXPECT_EQ(replay->frames[0].seeds, frame.seeds);
    ASSERT_TRUE(replay->end);
    EXPECT_TRUE(compareRunEnds(end, *replay->end, true).empty());
}

// A run recorded in one runtime and replayed in another deals the same decks, although each
// shuffle seeds itself from the clock; a replay whose seeds run short says where.
TEST(AppReplayFile, RecorderAndReplayerReproduceClockSeededShuffles) {
    test::ScratchDir dir;
    const std::string path = (dir / "run.jsonl").string();
    // Declared outside the block because the dealer and its decks go away with the recording
    // runtime, before the replay starts.
    std::vector<std::vector<int>> recordedDeals;
    {
        Runtime rt;
        rt.log().setEcho(false);
        rt.setStore(KeyValueStore::openMemory());
        DevCommands dev(rt, false, true);
        Recorder recorder(rt, dev);
        std::string error;
        ASSERT_TRUE(recorder.open(path, {3, "Boot", std::nullopt, true, {}, std::nullopt}, error)) << error;
        auto dealer = rt.createObject("Dealer").addComponent<Dealer>();
        for (int frame = 1; frame <= 10; ++frame) {
            float dt = 1.0f / 60;
            // The order matters: the step is noted before the tick, and the taps are fed between
            // afterTick and frameDone so that they are kept with this same frame, as input that
            // came after its tick.
            recorder.beforeTick(dt);
            rt.tick(dt);
            recorder.afterTick();
            tapSometimes(rt, frame);
            recorder.frameDone();
        }
        // The 10 must equal the number of frames recorded, since a file whose end names another
        // count cannot be read back.
        ASSERT_TRUE(recorder.finish({10, {}, 0, "", ""}, error));
        recordedDeals = dealer->deals;
    }
    // Without this, a run that dealt nothing would match an equally empty replay.
    ASSERT_EQ(recordedDeals.size(), 3u);

    // Plays a recording into a new runtime and returns the decks dealt there. It never calls
    // tapSometimes, so any deal can only come from taps the replayer feeds.
    auto replayInto = [](const Replay& replay, std::string& divergence) {
        Runtime rt;
        rt.log().setEcho(false);
        rt.setStore(KeyValueStore::openMemory());
        DevCommands dev(rt, false, true);
        Replayer replayer(replay, rt, dev);
        auto dealer = rt.createObject("Dealer").addComponent<Dealer>();
        for (int frame = 0; frame < replayer.frameCount(); ++frame) {
            // Left at zero for beforeTick to fill in with the recorded step.
            float dt = 0;
            replayer.beforeTick(dt);
            rt.tick(dt);
            replayer.afterTick();
            replayer.frameDone();
        }
        divergence = replayer.divergence();
        return dealer->deals;
    };
    std::string error, divergence;
    auto replay = readReplayFile(path, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replayInto(*replay, divergence), recordedDeals);
    // An empty text means the replay never left the recording.
    EXPECT_EQ(divergence, "");

    replay->frames[5].seeds.clear();   // the deal on frame 6 (after the tap fed on frame 5)
    // The returned decks are ignored: with a seed missing, only the reported divergence matters.
    replayInto(*replay, divergence);
    EXPECT_EQ(divergence.rfind("frame 6 took more clock seeds (the recording holds 0 for it)", 0), 0) << divergence;
    EXPECT_NE(divergence.find("read its clock differently"), std::string::npos) << "says why" << divergence;
}
