#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "platform/core/Fields.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"
#include "support/Environment.h"
#include "support/RunVelmora.h"

using namespace velmora;
using namespace velmora::app;

namespace {

int runGame(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--assets", VELMORA_ASSETS_DIR});
    return test::runVelmora(std::move(args));
}

std::string runGamePrinting(std::vector<std::string> args, int& status) {
    args.insert(args.begin(), {"--headless", "--assets", VELMORA_ASSETS_DIR});
    return test::runVelmoraPrinting(std::move(args), status);
}

// Records a run in a window (on SDL's off-screen driver) into `file`.
void recordInWindow(std::vector<std::string> args, const test::ScratchDir& scratch, const std::string& file) {
    test::ScreenlessWindow window;
    args.insert(args.end(), {"--mute", "--assets", VELMORA_ASSETS_DIR, "--data-dir", (scratch / "data").string(),
                             "--record", file});
    int status = -1;
    const std::string printed = test::runVelmoraPrinting(std::move(args), status);
    ASSERT_EQ(status, 0) << printed;
    ASSERT_NE(printed.find("(window)"), std::string::npos) << printed;
}

std::string finalFrameIn(const std::string& printed) {
    const std::string mark = "final frame ";
    const size_t at = printed.rfind(mark);
    return at == std::string::npos ? "" : printed.substr(at + mark.size(), 16);
}

StoreContents storeIn(const std::filesystem::path& dir) {
    return KeyValueStore::openFile(dir / STORE_FILE_NAME)->contents();
}

}  // namespace

// An autoplay run through three levels, recorded and played back: the replay ends with the same
// store, the same analytics lines and the same last frame, and says so.
TEST(AppReplay, RecordedAutoplayRunOfThreeLevelsReplaysExactly) {
    test::ScratchDir scratch;
    const std::filesystem::path recorded = scratch / "recorded", replayed = scratch / "replayed";
    const std::string file = (recorded / "run.jsonl").string();
    int status = -1;
    const std::string live = runGamePrinting(
        {"--autoplay", "--win-level", "--frames", "900", "--data-dir", recorded.string(), "--record", file}, status);
    ASSERT_EQ(status, 0) << live;
    const Json progress = Json::parse(std::get<std::string>(storeIn(recorded).at("BriskenSaves")));
    ASSERT_GE(progress["levelIndex"].get<int>(), 3) << "three levels were won";

    const std::string again = runGamePrinting({"--replay", file, "--data-dir", replayed.string()}, status);
    EXPECT_EQ(status, 0) << again;
    EXPECT_NE(again.find("the replay matches its recording"), std::string::npos) << again;
    EXPECT_EQ(storeIn(replayed), storeIn(recorded));
    const std::string analytics = test::readFile(recorded / ANALYTICS_FILE_NAME);
    EXPECT_EQ(test::readFile(replayed / ANALYTICS_FILE_NAME), analytics);
    ASSERT_FALSE(finalFrameIn(live).empty());
    EXPECT_EQ(finalFrameIn(again), finalFrameIn(live));

    // Without a data directory the replay touches no files and still checks itself.
    EXPECT_NE(runGamePrinting({"--replay", file}, status).find("matches"), std::string::npos);
    EXPECT_EQ(status, 0);

    // A recording whose end was changed is caught, naming what differs.
    std::string text = test::readFile(file);
    const size_t endAt = text.rfind("{\"end\"");
    ASSERT_NE(endAt, std::string::npos);
    Json end = Json::parse(text.substr(endAt));
    end["end"]["store"]["BriskenSaves"] = "{}";
    test::writeFile(recorded / "changed.jsonl", text.substr(0, endAt) + end.dump() + "\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runGame({"--replay", (recorded / "changed.jsonl").string()}), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("store \"BriskenSaves\""), std::string::npos);

    // Replaying into a data directory that holds progress would overwrite it: refused.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runGame({"--replay", file, "--data-dir", recorded.string()}), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("already holds saved progress"), std::string::npos);
    EXPECT_EQ(storeIn(recorded), storeIn(replayed)) << "the progress there is untouched";
}

// A window run steps by the real time between frames; its replay, headless, repeats those steps
// to the bit and ends the same. On this software GL the window draws without multisampling, as a
// headless run does, so even its last frame is compared: every frame the window drew before it
// must leave no mark on it.
TEST(AppReplay, WindowRunWithRealTimeStepsReplaysHeadless) {
    test::ScratchDir scratch;
    const std::string file = (scratch / "window.jsonl").string();
    ASSERT_NO_FATAL_FAILURE(recordInWindow({"--frames", "90"}, scratch, file));
    std::string error;
    auto replay = readReplayFile(file, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_FALSE(replay->header.headless);
    ASSERT_TRUE(replay->header.renderer);
    EXPECT_EQ(replay->header.renderer->samples, 0) << replay->header.renderer->gl;
    int status = -1;
    const std::string again = runGamePrinting({"--replay", file}, status);
    EXPECT_EQ(status, 0) << again;
    EXPECT_NE(again.find("the replay matches its recording"), std::string::npos) << again;
    EXPECT_EQ(again.find("not compared"), std::string::npos) << again;
}

// A window on a software GL multisamples only when asked, and the recording says it did.
TEST(AppReplay, AWindowAskedForSamplesRecordsThem) {
    test::ScratchDir scratch;
    const std::string file = (scratch / "window-msaa.jsonl").string();
    ASSERT_NO_FATAL_FAILURE(recordInWindow({"--frames", "5", "--msaa", "2"}, scratch, file));
    std::string error;
    auto replay = readReplayFile(file, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_TRUE(replay->header.renderer);
    EXPECT_EQ(replay->header.renderer->samples, 2);
}

// Multisampling draws other pixels: a replay drawn with another sample count runs the same but
// leaves the last frame out of the comparison.
TEST(AppReplay, ALastFrameDrawnWithOtherSamplesIsNotCompared) {
    test::ScratchDir scratch;
    const std::string file = (scratch / "msaa.jsonl").string();
    int status = -1;
    const std::string live = runGamePrinting(
        {"--frames", "20", "--msaa", "4", "--data-dir", (scratch / "data").string(), "--record", file}, status);
    ASSERT_EQ(status, 0) << live;
    std::string error;
    auto replay = readReplayFile(file, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_TRUE(replay->header.renderer);
    ASSERT_GT(replay->header.renderer->samples, 1) << "the recording keeps the samples it was drawn with";

    const std::string plain = runGamePrinting({"--replay", file}, status);
    EXPECT_EQ(status, 0) << plain;
    EXPECT_NE(plain.find("the replay matches its recording"), std::string::npos) << plain;
    EXPECT_NE(plain.find("not compared"), std::string::npos) << plain;
}
