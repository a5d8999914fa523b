/*
 * Covers the haptics, platform and analytics services of a runtime: what the clients record in
 * memory and what the analytics journal puts on disk as one JSON line per event. The analytics
 * clients share one journal, which writes nothing until it is given a directory. It can write
 * directly, or through the outbox of a key-value store, in which case a line reaches the file
 * after the commit that contains it. The file tests read the result back from disk, so they see
 * what was really written and not what a service believes it wrote.
 */
#include "support/Fixture.h"

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/Platform.h"
#include "platform/storage/KeyValueStore.h"

using namespace velmora;
using namespace velmora::test;

namespace {

using HapticsTest = RuntimeTest;

class AnalyticsTest : public RuntimeTest {
protected:
    // The process id and test name keep tests that run side by side out of each other's directory,
    // and leftovers under the same name are removed. The directory itself is not created, so a
    // test that places files in it beforehand has to create it.
    AnalyticsTest() {
        dir = std::filesystem::temp_directory_path() /
              ("velmora_analytics_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    ~AnalyticsTest() override { std::filesystem::remove_all(dir); }

    // Opens the file anew on each call, so it sees only what has left the journal's buffers. A
    // file that does not exist gives an empty list, and each line has to parse as JSON by itself.
    std::vector<Json> fileLines() {
        std::vector<Json> out;
        std::ifstream in(dir / ANALYTICS_FILE_NAME);
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }

    std::filesystem::path dir;
};

// Component and listener in one, so destroying its object also ends the life of the listener the
// service was pointed at.
class Initializer : public Component, public AppTrackingListener {
public:
    std::vector<std::string> heard;
    void onTrackingNotDetermined() override { heard.push_back("not determined"); }
    void onTrackingRestricted() override { heard.push_back("restricted"); }
    void onTrackingDenied() override { heard.push_back("denied"); }
    void onTrackingAuthorized() override { heard.push_back("authorised"); }
};

}  // namespace

TEST_F(HapticsTest, PulsesAreRecordedInOrderWithTheirFrame) {
    Haptics::success(rt);
    step(3);
    Haptics::light(rt);
    Haptics::failure(rt);
    Haptics::medium(rt);
    Haptics::light(rt);
    auto& h = rt.service<HapticsService>();
    EXPECT_EQ(h.kinds(), (std::vector<HapticKind>{HapticKind::Success, HapticKind::Light, HapticKind::Failure,
                                                  HapticKind::Medium, HapticKind::Light}));
    // The first pulse comes before any step and carries frame 0; the four after step(3) carry
    // frame 3.
    EXPECT_EQ(h.pulses()[0].frame, 0);
    EXPECT_EQ(h.pulses()[1].frame, 3);
    EXPECT_EQ(h.count(HapticKind::Light), 2);
    EXPECT_STREQ(hapticKindName(HapticKind::Failure), "Failure");
    h.clearRecord();
    EXPECT_TRUE(h.pulses().empty());
}

// A long play keeps only the recent pulses, the latest always among them.
TEST_F(HapticsTest, ALongPlayKeepsTheRecentPulsesOnly) {
    // Three times the limit plus one last pulse of another kind, so the record has to be trimmed
    // and its newest entry can be told apart.
    for (size_t i = 0; i < 3 * HAPTIC_PULSES_KEPT; ++i) Haptics::light(rt);
    Haptics::failure(rt);
    auto& h = rt.service<HapticsService>();
    EXPECT_LE(h.pulses().size(), HAPTIC_PULSES_KEPT);
    EXPECT_EQ(h.pulses().back().kind, HapticKind::Failure);
}

TEST_F(HapticsTest, PlatformKindDefaultsToTheBuildAndCanBeSet) {
    EXPECT_EQ(rt.service<PlatformService>().kind(), buildPlatformKind());
#if defined(__linux__)
    EXPECT_EQ(rt.service<PlatformService>().kind(), PlatformKind::Linux);
#endif
    rt.service<PlatformService>().setKind(PlatformKind::IPhone);
    EXPECT_EQ(rt.service<PlatformService>().kind(), PlatformKind::IPhone);
    EXPECT_STREQ(platformKindName(PlatformKind::Android), "Android");
}

TEST_F(AnalyticsTest, ServiceClientRecordsWhatItWasGiven) {
    auto& a = rt.service<AnalyticsService>();
    EXPECT_FALSE(a.isInitialized());
    a.initialize();
    // A second call is counted, not ignored, so the count tells how often the caller initialised
    // while the state stays the same.
    a.initialize();
    EXPECT_TRUE(a.isInitialized());
    EXPECT_EQ(a.initializeCount(), 2);
    a.progressionEvent(ProgressionStatus::Start, "Level 7");
    a.progressionEvent(ProgressionStatus::Fail, "Level 7");
    a.resourceEvent(ResourceFlow::Sink, "Cristal", 150, "Buy decoration ELASTIC_3", "Buy");
    ASSERT_EQ(a.progressionEvents().size(), 2u);
    EXPECT_EQ(a.progressionEvents()[0].status, ProgressionStatus::Start);
    EXPECT_EQ(a.progressionEvents()[1].status, ProgressionStatus::Fail);
    EXPECT_EQ(a.progressionEvents()[1].name, "Level 7");
    ASSERT_EQ(a.resourceEvents().size(), 1u);
    const ResourceEvent& r = a.resourceEvents()[0];
    EXPECT_EQ(r.flow, ResourceFlow::Sink);
    EXPECT_EQ(r.currency, "Cristal");
    EXPECT_FLOAT_EQ(r.amount, 150);
    EXPECT_EQ(r.itemType, "Buy decoration ELASTIC_3");
    EXPECT_EQ(r.itemId, "Buy");
    // Each event carries whether the service was initialised at the time it was sent.
    EXPECT_TRUE(r.initialized);
}

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreKeptAndMarked) {
    rt.service<AnalyticsJournal>().setDirectory(dir);
    auto& a = rt.service<AnalyticsService>();
    a.progressionEvent(ProgressionStatus::Start, "Level 1");
    a.initialize();
    a.progressionEvent(ProgressionStatus::Complete, "Level 1");
    // The mark is fixed when the event is recorded; initialising later does not change it.
    EXPECT_FALSE(a.progressionEvents()[0].initialized);
    EXPECT_TRUE(a.progressionEvents()[1].initialized);
    auto lines = fileLines();
    // Three lines for two events, because initialize() writes a line of its own between them.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["initialized"], false);
    EXPECT_EQ(lines[1]["event"], "initialize");
    EXPECT_EQ(lines[2]["initialized"], true);
}

TEST_F(AnalyticsTest, TrackingAnswersReachTheListenerUntilItIsDestroyed) {
    auto& o = object("Analytics");
    auto init = o.addComponent<Initializer>();
    auto& a = rt.service<AnalyticsService>();
    a.setTrackingListener(init.get());
    for (auto s : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                   TrackingAuthorization::Denied, TrackingAuthorization::Authorized})
        a.deliverTrackingAuthorization(s);
    EXPECT_EQ(init->heard, (std::vector<std::string>{"not determined", "restricted", "denied", "authorised"}));
    rt.destroy(o);
    a.deliverTrackingAuthorization(TrackingAuthorization::Denied);   // must not reach the dead listener
    // Four answers were delivered before the object was destroyed, so this one is the fifth. It is
    // still recorded, although there is no listener left to tell.
    EXPECT_EQ(a.deliveredAuthorizations().size(), 5u);
    step();
    a.deliverTrackingAuthorization(TrackingAuthorization::Denied);   // nor after it was freed
    EXPECT_EQ(a.deliveredAuthorizations().size(), 6u);
}

TEST_F(AnalyticsTest, PublisherClientRecordsLevelEvents) {
    auto& p = rt.service<PublisherAnalytics>();
    p.levelStarted(3);
    p.levelFailed(3);
    p.levelStarted(3);
    p.levelCompleted(3);
    ASSERT_EQ(p.events().size(), 4u);
    // Both starts of level 3 are kept as separate events, so the failure stays at index 1 and the
    // completion at index 3.
    EXPECT_EQ(p.events()[1].kind, PublisherEventKind::LevelFailed);
    EXPECT_EQ(p.events()[3].kind, PublisherEventKind::LevelCompleted);
    EXPECT_EQ(p.events()[3].level, 3);
}

TEST_F(AnalyticsTest, EachEventIsOneCompactJsonLine) {
    rt.service<AnalyticsJournal>().setDirectory(dir);
    // Moves off frame 0, so the frame number in the lines is seen to come from the runtime.
    step(5);
    rt.service<PublisherAnalytics>().levelStarted(7);
    rt.service<AnalyticsService>().progressionEvent(ProgressionStatus::Start, "Level 7");
    rt.service<AnalyticsService>().resourceEvent(ResourceFlow::Source, "Cristal", 2.5f, "Reward", "Finish");
    rt.service<AnalyticsService>().deliverTrackingAuthorization(TrackingAuthorization::Authorized);

    std::ifstream in(dir / ANALYTICS_FILE_NAME);
    std::string first;
    std::getline(in, first);
    // Compared as text, which fixes the order of the keys and the absence of spaces. The time is
    // written by the same Json type, so its digits match those in the file.
    EXPECT_EQ(first, R"({"client":"publisher","event":"levelStarted","level":7,"frame":5,"time":)" +
                         Json(rt.time().time).dump() + "}");

    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 4u);
    // Compared as parsed values, so the line break inside the raw string does not matter: JSON
    // ignores white space between its parts.
    EXPECT_EQ(lines[1], Json::parse(R"({"client":"service","event":"progression","status":"Start","name":"Level 7",
        "initialized":false,"frame":5,"time":)" +
                                    Json(rt.time().time).dump() + "}"));
    EXPECT_EQ(lines[2]["flow"], "Source");
    // 2.5 has an exact binary form, so the float given to the service equals the double read back.
    EXPECT_EQ(lines[2]["amount"], 2.5);
    EXPECT_EQ(lines[2]["itemType"], "Reward");
    EXPECT_EQ(lines[2]["itemId"], "Finish");
    EXPECT_EQ(lines[3]["status"], "Authorized");
    // Events of both clients and the tracking answer go through the same journal, which counts
    // them together.
    EXPECT_EQ(rt.service<AnalyticsJournal>().linesWritten(), 4);
}

TEST_F(AnalyticsTest, NamesWithQuotesStayValidJson) {
    rt.service<AnalyticsJournal>().setDirectory(dir);
    // The line break in the name has to be written as an escape. Written raw it would split the
    // event over two lines, and neither could be parsed.
    rt.service<AnalyticsService>().progressionEvent(ProgressionStatus::Start, "Level \"7\"\n{");
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Level \"7\"\n{");
}

TEST_F(AnalyticsTest, AppendsToAnExistingFile) {
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the line is on disk before
    // the journal opens the file. Its line break lets the next event start on a line of its own.
    std::ofstream(dir / ANALYTICS_FILE_NAME) << R"({"client":"publisher","event":"levelStarted","level":1})" << '\n';
    rt.service<AnalyticsJournal>().setDirectory(dir);
    rt.service<PublisherAnalytics>().levelCompleted(1);
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "levelCompleted");
}

// A FIFO, or a link to a device, under the file's name is never waited on nor read: events are
// kept in memory with one warning.
TEST_F(AnalyticsTest, AFileThatIsNoPlainFileNeitherBlocksNorFillsMemory) {
    for (const char* kind : {"fifo", "device"}) {
        SCOPED_TRACE(kind);
        // Clears away what the previous kind left, so that the name is free for the next one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A plain open of a FIFO waits until the other end is opened too, which here would hang
        // the test.
        if (std::string(kind) == "fifo") ASSERT_EQ(::mkfifo((dir / ANALYTICS_FILE_NAME).c_str(), 0644), 0);
        else std::filesystem::create_symlink("/dev/zero", dir / ANALYTICS_FILE_NAME);
        // The warning is counted per kind, so those of the previous pass have to go first.
        rt.log().clear();
        auto& journal = rt.service<AnalyticsJournal>();
        journal.setDirectory(dir);
        rt.service<PublisherAnalytics>().levelStarted(1);
        EXPECT_EQ(journal.linesWritten(), 0);
        // Reading back must refuse such a file as well, not just writing.
        EXPECT_TRUE(journal.lines().empty());
        EXPECT_EQ(rt.log().count(LogLevel::Warning, "analytics: cannot write"), 1);
    }
}

// Through the store's outbox: a line reaches the file only after the commit that holds it, a
// purchase's line with the purchase, and a start appends what a kill left in the outbox, once.
TEST_F(AnalyticsTest, LinesLeaveThroughTheOutboxWithTheirCommit) {
    std::filesystem::create_directories(dir);
    // The runtime's own store, which outlives the journal as in the game.
    rt.setStore(KeyValueStore::openFile(dir / "velmora.db"));
    KeyValueStore* store = &rt.store();
    auto& journal = rt.service<AnalyticsJournal>();
    journal.setDirectory(dir);
    journal.useOutbox(*store);
    rt.service<PublisherAnalytics>().levelStarted(1);
    // No transaction is open here, so the event is committed on its own and is in the file when
    // the call returns.
    ASSERT_EQ(fileLines().size(), 1u);
    EXPECT_EQ(fileLines()[0]["seq"], 1);
    {
        // While this transaction is open, save() does not commit, so the event and the stored
        // value wait together. The end of the block commits both, and only then does the Buy line
        // reach the file.
        KeyValueStore::Transaction purchase(*store);
        rt.service<AnalyticsService>().resourceEvent(ResourceFlow::Sink, "Cristal", 40, "Level up lenght", "Buy");
        store->setInt("lenght", 1);
        store->save();
        EXPECT_EQ(fileLines().size(), 1u) << "no Buy before its purchase is committed";
    }
    ASSERT_EQ(fileLines().size(), 2u);
    EXPECT_EQ(fileLines()[1]["itemId"], "Buy");
    EXPECT_EQ(fileLines()[1]["seq"], 2);

    // A kill between the commit and the file: the line waits in the outbox.
    store->addToOutbox(R"({"client":"publisher","event":"levelCompleted","level":1})");
    // Without a directory the journal has nowhere to write, so the commit below stores the line in
    // the outbox and leaves it there. This is the state a kill at that point would leave behind.
    journal.setDirectory({});
    store->save();
    journal.setDirectory(dir);
    // Taking up the outbox appends the line that waited. The second call finds the same line
    // already in the file and must not append it again.
    journal.useOutbox(*store);
    journal.useOutbox(*store);
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 3u) << "appended once, however often the outbox is read";
    EXPECT_EQ(lines[2]["event"], "levelCompleted");
    // The waiting line follows the two before it, so the numbering carries on across the
    // interruption.
    EXPECT_EQ(lines[2]["seq"], 3);
    // An unrelated change, needed only to cause another commit: lines already in the file are
    // removed from the outbox by the commit that follows. Numbers start at 1, so asking for those
    // after 0 returns whatever is still waiting.
    store->setInt("volume", 1);
    store->save();
    EXPECT_TRUE(store->outboxAfter(0).empty()) << "lines in the file leave the outbox with the next commit";
}

// While the file cannot be written the outbox fills up to its limit and then takes no more lines,
// with one warning; the lines it kept are the first, and they go out in order once it can be.
class AnalyticsOutboxTest : public AnalyticsTest, public ::testing::WithParamInterface<KeyValueStore::CommitThread> {};

TEST_P(AnalyticsOutboxTest, OutboxStopsTakingLinesWhileTheFileCannotBeWritten) {
    // The name of a parameterised test contains a slash, so dir is two levels deep here and both
    // have to be made.
    std::filesystem::create_directories(dir);
    rt.setStore(KeyValueStore::openFile(dir / "velmora.db", nullptr, GetParam()));
    KeyValueStore& store = rt.store();
    store.setOutboxLimit(5);
    // A path below a plain file cannot be opened by any user, so the failure does not depend on
    // permissions, which root would bypass.
    std::ofstream(dir / "blocker") << "a file, not a directory";
    auto& journal = rt.service<AnalyticsJournal>();
    journal.setDirectory(dir / "blocker");
    journal.useOutbox(store);
    // Eight events against a limit of five: levels 1 to 5 are kept and 6 to 8 are refused. Each is
    // flushed before the next, whichever thread commits.
    for (int level = 1; level <= 8; ++level) {
        rt.service<PublisherAnalytics>().levelStarted(level);
        store.flush();
    }
    const auto waiting = store.outboxAfter(0);
    ASSERT_EQ(waiting.size(), 5u);
    // The last waiting line being level 5 shows that a full outbox refuses new lines and does not
    // push out old ones.
    EXPECT_NE(waiting.back().second.find(R"("level":5)"), std::string::npos) << "the first lines are kept";
    EXPECT_EQ(warnings("new lines are left out"), 1);
    EXPECT_EQ(rt.service<PublisherAnalytics>().events().size(), 8u) << "the client still records them all";

    journal.setDirectory(dir);
    store.setInt("coins", 1);   // the next commit hands the kept lines on
    store.save();
    store.flush();
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i]["level"], i + 1);
    // Eight events less the five kept gives the 3 reported.
    EXPECT_TRUE(rt.log().contains("3 line(s) were left out"));
    rt.service<PublisherAnalytics>().levelCompleted(6);
    store.flush();
    ASSERT_EQ(fileLines().size(), 6u);
    EXPECT_EQ(fileLines()[5]["event"], "levelCompleted");
    // The refused lines used up no numbers: five kept lines take 1 to 5 and the next event gets 6.
    EXPECT_EQ(fileLines()[5]["seq"], 6) << "numbers follow on without a gap";
}

// Runs the outbox test once with commits made by the calling thread and once with a writer thread;
// both must give the same file.
INSTANTIATE_TEST_SUITE_P(CommitThreads, AnalyticsOutboxTest,
                         ::testing::Values(KeyValueStore::CommitThread::Caller, KeyValueStore::CommitThread::Writer));

TEST_F(AnalyticsTest, WithoutADataDirectoryNothingIsWritten) {
    rt.service<PublisherAnalytics>().levelStarted(1);
    EXPECT_EQ(rt.service<AnalyticsJournal>().linesWritten(), 0);
    EXPECT_EQ(rt.service<PublisherAnalytics>().events().size(), 1u);
    // The fixture only removes the directory, so finding none shows that the journal did not
    // create one by itself.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(AnalyticsTest, UnwritableFileWarnsOnceAndKeepsRecording) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file, not a directory";
    rt.service<AnalyticsJournal>().setDirectory(dir / "blocker");
    rt.service<PublisherAnalytics>().levelStarted(1);
    rt.service<PublisherAnalytics>().levelFailed(1);
    // Both events fail to reach the file, but the warning is given for the first one only. The
    // records in memory do not depend on the file.
    EXPECT_EQ(warnings("analytics: cannot write"), 1);
    EXPECT_EQ(rt.service<PublisherAnalytics>().events().size(), 2u);
    EXPECT_EQ(rt.service<AnalyticsJournal>().linesWritten(), 0);
}

TEST_F(AnalyticsTest, EachEventIsOnDiskBeforeTheNextOneAndTheFileStaysOpen) {
    auto& journal = rt.service<AnalyticsJournal>();
    journal.setDirectory(dir);
    rt.service<PublisherAnalytics>().levelStarted(1);
    ASSERT_EQ(fileLines().size(), 1u) << "written through at once, not held in a buffer";
    // The open file follows a rename; a journal that reopened per event would start a new file.
    std::filesystem::rename(dir / ANALYTICS_FILE_NAME, dir / "moved.jsonl");
    rt.service<PublisherAnalytics>().levelCompleted(1);
    EXPECT_FALSE(std::filesystem::exists(dir / ANALYTICS_FILE_NAME));
    std::ifstream moved(dir / "moved.jsonl");
    int count = 0;
    for (std::string line; std::getline(moved, line);) ++count;
    // Both events are in the renamed file, the second written through the handle opened for the
    // first.
    EXPECT_EQ(count, 2);
}

TEST_F(AnalyticsTest, FileIsRotatedPastItsSizeKeepingThePreviousOne) {
    auto& journal = rt.service<AnalyticsJournal>();
    journal.setDirectory(dir);
    journal.setRotateBytes(400);
    // A line is over 70 bytes long, so at most five fit into 400 bytes and the 40 events rotate
    // the file several times. linesWritten() counts them all, including those in files since
    // replaced.
    for (int level = 1; level <= 40; ++level) rt.service<PublisherAnalytics>().levelStarted(level);
    EXPECT_EQ(journal.linesWritten(), 40);
    EXPECT_LE(std::filesystem::file_size(dir / ANALYTICS_FILE_NAME), 400u);
    EXPECT_LE(std::filesystem::file_size(dir / ANALYTICS_PREVIOUS_FILE_NAME), 400u);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.2")) << "only one previous file is kept";
    // Both files read in order give the most recent levels, each line whole, none repeated.
    std::vector<std::string> lines = journal.lines();
    ASSERT_GE(lines.size(), 2u);
    // If n lines are left, they must be the last n levels: with ten lines, for example, they run
    // from 31 to 40. A gap, a repeat or a missing newest line breaks the sequence.
    int expected = 41 - static_cast<int>(lines.size());
    for (const std::string& line : lines) EXPECT_EQ(Json::parse(line)["level"], expected++);

    // A journal started over the rotated files goes on appending after them.
    rt.service<AnalyticsJournal>().setDirectory(dir);
    rt.service<PublisherAnalytics>().levelCompleted(40);
    EXPECT_EQ(Json::parse(journal.lines().back())["event"], "levelCompleted");
}

TEST_F(AnalyticsTest, InMemoryRecordsStayBoundedAndKeepTheLatest) {
    auto& service = rt.service<AnalyticsService>();
    auto& publisher = rt.service<PublisherAnalytics>();
    // More than three times the limit, so each record has to drop old entries repeatedly.
    const int total = static_cast<int>(ANALYTICS_EVENTS_KEPT) * 3 + 7;
    for (int i = 0; i < total; ++i) {
        service.progressionEvent(ProgressionStatus::Start, "Level " + std::to_string(i));
        service.resourceEvent(ResourceFlow::Source, "Cristal", static_cast<float>(i), "Reward", "Finish");
        service.deliverTrackingAuthorization(TrackingAuthorization::Denied);
        publisher.levelStarted(i);
    }
    EXPECT_LE(service.progressionEvents().size(), ANALYTICS_EVENTS_KEPT);
    EXPECT_LE(service.resourceEvents().size(), ANALYTICS_EVENTS_KEPT);
    EXPECT_LE(service.deliveredAuthorizations().size(), ANALYTICS_EVENTS_KEPT);
    EXPECT_LE(publisher.events().size(), ANALYTICS_EVENTS_KEPT);
    // Dropping old entries may go below the limit, but at least half of it has to remain.
    EXPECT_GE(publisher.events().size(), ANALYTICS_EVENTS_KEPT / 2);
    EXPECT_EQ(service.progressionEvents().back().name, "Level " + std::to_string(total - 1));
    EXPECT_EQ(service.resourceEvents().back().amount, static_cast<float>(total - 1));
    EXPECT_EQ(publisher.events().back().level, total - 1);
    // Levels are numbered from 0, so if the newest n are kept without a gap the first is total -
    // n. With 100 kept out of 307, for example, that would be 207.
    EXPECT_EQ(publisher.events().front().level, total - static_cast<int>(publisher.events().size()))
        << "the oldest go first, the rest stay in order";
}
