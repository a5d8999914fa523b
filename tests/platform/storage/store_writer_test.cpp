#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <numeric>
#include <optional>
#include <semaphore>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/FaultyFiles.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"
#include "platform/storage/StoreWriter.h"
#include "support/Fixture.h"

using velmora::KeyValueStore;
using velmora::StoreChanges;
using velmora::StoreWriter;
using velmora::test::FaultyFiles;
using velmora::test::ScratchDir;

namespace {

constexpr auto WRITER = KeyValueStore::CommitThread::Writer;

StoreChanges setting(const std::string& key, int value) {
    StoreChanges c;
    c.values[key] = velmora::StoreValue{velmora::ValueKind::Integer, value, 0, ""};
    return c;
}

// ---- the writer on its own: order, one commit per set, a failed set travelling with the next --

TEST(StoreWriter, EachSetIsTriedInOrderAndAFailedOneGoesWithTheNext) {
    std::vector<std::vector<std::string>> tries;   // the keys of each try, as the file saw them
    int failures = 1;                              // the second try fails
    StoreWriter writer([&](const StoreChanges& c) {
        std::vector<std::string> keys;
        for (const auto& entry : c.values) keys.push_back(entry.first);
        tries.push_back(keys);
        const bool fail = tries.size() == 2 && failures-- > 0;
        return fail ? StoreWriter::Outcome{false, 13, "committing", "database or disk is full"}
                    : StoreWriter::Outcome{};
    });
    for (const char* key : {"a", "b", "c", "d"}) writer.submit(setting(key, 1));
    writer.drain();
    EXPECT_EQ(tries, (std::vector<std::vector<std::string>>{{"a"}, {"b"}, {"b", "c"}, {"d"}}));
    const auto reports = writer.takeReports();
    ASSERT_EQ(reports.size(), 4u);
    const bool ok[] = {true, false, true, true};
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].through, i + 1);
        EXPECT_EQ(reports[i].outcome.ok, ok[i]);
    }
    EXPECT_EQ(reports[1].outcome.step, "committing");
    EXPECT_TRUE(writer.takeReports().empty()) << "each report is taken once";
    EXPECT_TRUE(writer.stop().empty()) << "nothing is left when the last set was committed";
}

// Sets given while the thread commits (and now and then holds the queue) all reach it, in order
// and one per commit, and each report hands back what its commit wrote.
TEST(StoreWriter, SetsGivenWhileItCommitsEachGetTheirOwnCommitInOrder) {
    constexpr int SETS = 2000;
    std::vector<int> tried;
    StoreWriter writer([&](const StoreChanges& c) {
        tried.push_back(static_cast<int>(c.values.at("n")->integer));
        return StoreWriter::Outcome{};
    });
    std::vector<int> handedBack;
    auto take = [&] {
        for (const auto& r : writer.takeReports())
            handedBack.push_back(static_cast<int>(r.committed.values.at("n")->integer));
    };
    for (int i = 0; i < SETS; ++i) {
        writer.submit(setting("n", i));
        if (i % 7 == 0) take();
    }
    writer.drain();
    take();
    std::vector<int> expected(SETS);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(tried, expected);
    EXPECT_EQ(handedBack, expected);
}

// A writer whose first commit holds until the test lets it go, so that sets are given mid-commit.
struct HeldFirstCommit {
    std::binary_semaphore started{0};
    std::binary_semaphore release{0};
    std::vector<int> tried;
    StoreWriter::Write write() {
        return [this](const StoreChanges& c) {
            tried.push_back(static_cast<int>(c.values.at("n")->integer));
            if (tried.size() == 1) {
                started.release();
                release.acquire();
            }
            return StoreWriter::Outcome{};
        };
    }
};

// The first set goes to an idle thread at once; sets given while it commits wait with the caller
// and all reach the file in order, one commit each, whichever way they are handed over (the
// frame's hand-over, a flush, quitting).
TEST(StoreWriter, SetsGivenMidCommitAllGetTheirOwnCommitInOrder) {
    constexpr int SETS = 100;
    enum class Then { HandOverAndDrain, Drain, Stop };
    for (const Then then : {Then::HandOverAndDrain, Then::Drain, Then::Stop}) {
        SCOPED_TRACE(static_cast<int>(then));
        HeldFirstCommit held;
        StoreWriter writer(held.write());
        writer.submit(setting("n", 0));
        ASSERT_TRUE(held.started.try_acquire_for(std::chrono::seconds(30))) << "an idle writer takes a set at once";
        for (int i = 1; i < SETS; ++i) writer.submit(setting("n", i));
        if (then == Then::HandOverAndDrain) writer.handOver();
        held.release.release();
        if (then == Then::Stop) EXPECT_TRUE(writer.stop().empty());
        else writer.drain();
        std::vector<int> expected(SETS);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(held.tried, expected);
        const auto reports = writer.takeReports();
        ASSERT_EQ(reports.size(), static_cast<size_t>(SETS));
        EXPECT_EQ(reports.back().through, static_cast<uint64_t>(SETS));
    }
}

TEST(StoreWriter, StoppingTriesAFailedSetOnceMoreAndHandsBackWhatStillFails) {
    for (const bool mends : {true, false}) {
        SCOPED_TRACE(mends ? "the disk mends" : "the disk stays full");
        int tries = 0;
        StoreWriter writer([&](const StoreChanges&) {
            ++tries;
            return tries == 1 || !mends ? StoreWriter::Outcome{false, 13, "committing", "full"}
                                        : StoreWriter::Outcome{};
        });
        writer.submit(setting("coins", 5));
        const StoreChanges left = writer.stop();
        EXPECT_EQ(tries, 2);
        EXPECT_EQ(left.empty(), mends);
        EXPECT_EQ(writer.takeReports().back().outcome.ok, mends);
    }
}

// ---- a store that commits on its writer thread ------------------------------------------------

class StoreOnWriter : public velmora::test::RuntimeTest {
protected:
    StoreOnWriter() { FaultyFiles::installed(); }
    ScratchDir dir;
    std::filesystem::path file = dir / velmora::STORE_FILE_NAME;
};

// A level with thousands of coins: every pickup is a commit of its own, in the order of the saves,
// announced only once it is in the file, and reads never wait for any of it.
TEST_F(StoreOnWriter, EverySaveIsItsOwnCommitInOrder) {
    constexpr int SAVES = 3000;
    std::vector<int> announced;   // the coins in the file at each announced commit
    {
        auto store = KeyValueStore::openFile(file, nullptr, WRITER);
        store->committed.add([&] { announced.push_back(std::get<int64_t>(store->committedContents().at("coins"))); });
        for (int coins = 1; coins <= SAVES; ++coins) {
            store->setInt("coins", coins);
            EXPECT_TRUE(store->save());
            ASSERT_EQ(store->getInt("coins"), coins) << "reads see every save at once";
        }
        store->addToOutbox("last");
        store->save();
        EXPECT_EQ(std::get<int64_t>(store->contents().at("coins")), SAVES);
        store->flush();
        EXPECT_FALSE(store->hasUnsavedChanges());
        ASSERT_EQ(store->outboxAfter(0).size(), 1u) << "a line is handed on once its commit is announced";
        EXPECT_EQ(store->outboxAfter(0)[0].second, "last");
    }
    ASSERT_EQ(announced.size(), static_cast<size_t>(SAVES + 1)) << "one commit per save, none batched away";
    for (int i = 0; i < SAVES; ++i) ASSERT_EQ(announced[i], i + 1) << "commit " << i;
    EXPECT_EQ(KeyValueStore::openFile(file)->getInt("coins"), SAVES);
}

// Saves stage into the nodes and text of commits already made: whatever a node held before (a
// longer text, another kind, another key, a deletion), each commit holds exactly what its save
// set, the reads and the file agree, on either thread.
TEST_F(StoreOnWriter, SavesStagedInTheRoomOfEarlierCommitsHoldExactlyWhatTheySet) {
    using Value = std::variant<int64_t, std::string>;
    struct Step {
        std::string key;
        std::optional<Value> value;   // none: deleted
    };
    const std::string longKey = "a key longer than a short string keeps";
    const std::vector<Step> steps = {
        {"a", std::string(200, 'L')},   {longKey, int64_t{7}},  {"a", std::string("short")},
        {longKey, std::nullopt},        {"c", int64_t{3}},      {"a", int64_t{5}},
        {longKey, std::string("back")}, {"c", std::string("")}, {"d", std::string(40, 'd')},
    };
    for (const auto commits : {KeyValueStore::CommitThread::Caller, WRITER}) {
        SCOPED_TRACE(commits == WRITER ? "writer thread" : "caller's thread");
        std::filesystem::remove(file);
        KeyValueStore::Contents expected;
        std::vector<KeyValueStore::Contents> announced;
        std::vector<KeyValueStore::Contents> made;
        {
            auto store = KeyValueStore::openFile(file, nullptr, commits);
            store->committed.add([&] { announced.push_back(store->committedContents()); });
            // Three rounds, each after the last one's commits came back: the later rounds stage
            // into what the earlier ones left.
            for (int round = 0; round < 3; ++round) {
                for (const Step& step : steps) {
                    if (!step.value) {
                        store->deleteKey(step.key);
                        expected.erase(step.key);
                    } else if (const auto* number = std::get_if<int64_t>(&*step.value)) {
                        store->setInteger(step.key, *number);
                        expected[step.key] = *number;
                    } else {
                        store->setString(step.key, std::get<std::string>(*step.value));
                        expected[step.key] = *step.value;
                    }
                    store->save();
                    made.push_back(expected);
                    ASSERT_EQ(store->contents(), made.back()) << "round " << round << ", " << step.key;
                }
                store->flush();
            }
        }
        ASSERT_EQ(announced.size(), made.size()) << "one commit per save";
        for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(announced[i], made[i]) << "commit " << i;
        EXPECT_EQ(KeyValueStore::openFile(file)->contents(), made.back());
    }
}

// A crowd's saves while the disk is full fail and are carried; the commit after the fault holds
// all of them under what came later, each later commit holds exactly what its save made, and a
// second crowd stages into the room of the carried sets, given back once they were committed.
TEST_F(StoreOnWriter, SavesStagedInTheRoomOfCarriedSetsKeepWhatTheFailedCommitsCarried) {
    auto store = KeyValueStore::openFile(file, nullptr, WRITER);
    store->setLog(&rt.log());
    std::vector<KeyValueStore::Contents> announced;
    store->committed.add([&] { announced.push_back(store->committedContents()); });
    KeyValueStore::Contents expected;
    std::vector<KeyValueStore::Contents> made;
    const auto crowd = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::string key = "key " + std::to_string(i % 7);
            if (i % 11 == 10) {
                store->deleteKey(key);
                expected.erase(key);
            } else {
                // Now and then longer than the room made ahead.
                const std::string value = std::string(i % 5 == 0 ? 300 : 20, static_cast<char>('a' + i % 26)) +
                                          std::to_string(i);
                store->setString(key, value);
                expected[key] = value;
            }
            store->save();
            made.push_back(expected);
        }
    };
    FaultyFiles::installed().set(file, FaultyFiles::Fault::Full);
    crowd(0, 40);
    store->flush();
    EXPECT_TRUE(store->saveStatus().failing);
    EXPECT_TRUE(announced.empty());
    FaultyFiles::installed().set(file, FaultyFiles::Fault::None);
    crowd(40, 60);
    store->flush();
    crowd(60, 160);
    store->flush();
    EXPECT_FALSE(store->saveStatus().failing);
    ASSERT_EQ(announced.size(), 120u) << "one commit per save after the fault, the first carrying the failed ones";
    for (size_t i = 0; i < announced.size(); ++i) ASSERT_EQ(announced[i], made[40 + i]) << "commit " << i;
    store.reset();
    EXPECT_EQ(KeyValueStore::openFile(file)->contents(), expected);
}

// Quitting: what was queued is committed before the store closes, outbox lines included, and the
// next session numbers its lines after every number given before, even once those were cleared.
TEST_F(StoreOnWriter, ClosingCommitsEverythingQueuedAndLineNumbersAreNeverReused) {
    {
        auto store = KeyValueStore::openFile(file, nullptr, WRITER);
        for (int i = 1; i <= 200; ++i) {
            store->setInt("coins", i);
            store->addToOutbox("line " + std::to_string(i));
            store->save();
        }
    }
    int64_t last = 0;
    {
        auto store = KeyValueStore::openFile(file, nullptr, WRITER);
        EXPECT_EQ(store->getInt("coins"), 200);
        const auto lines = store->outboxAfter(0);
        ASSERT_EQ(lines.size(), 200u);
        EXPECT_EQ(lines.back().second, "line 200");
        last = lines.back().first;
        store->outboxDone(last);
        store->addToOutbox("next session");
        store->save();
    }
    auto store = KeyValueStore::openFile(file, nullptr, WRITER);
    const auto lines = store->outboxAfter(0);
    ASSERT_EQ(lines.size(), 1u) << "lines handed on were cleared";
    EXPECT_GT(lines[0].first, last);
    EXPECT_EQ(lines[0].second, "next session");
}

// A full disk: the failure shows once the writer meets it, nothing is announced, the changes go
// with the next commit, and quitting while it lasts names what is lost.
TEST_F(StoreOnWriter, FailedCommitsAreReportedCarriedAndNamedWhenQuitting) {
    auto store = KeyValueStore::openFile(file, nullptr, WRITER);
    store->setLog(&rt.log());
    int announced = 0;
    store->committed.add([&] { ++announced; });
    store->setString("BriskenSaves", R"({"levelIndex":98})");
    store->save();
    store->flush();
    EXPECT_EQ(announced, 1);

    FaultyFiles::installed().set(file, FaultyFiles::Fault::Full);
    store->setString("BriskenSaves", R"({"levelIndex":99})");
    store->save();
    store->flush();
    EXPECT_TRUE(store->saveStatus().failing);
    EXPECT_EQ(store->saveStatus().cause, "the disk is full");
    EXPECT_EQ(errors("database or disk is full"), 1);
    EXPECT_EQ(announced, 1) << "a failed commit is never announced";
    EXPECT_EQ(store->getString("BriskenSaves"), R"({"levelIndex":99})") << "the game goes on with its changes";
    store->setInt("lenght", 2);
    EXPECT_FALSE(store->save()) << "a save while saves fail says so";
    store->flush();

    FaultyFiles::installed().set(file, FaultyFiles::Fault::None);
    store->setInt("lenght", 3);
    store->save();
    store->flush();
    EXPECT_FALSE(store->saveStatus().failing);
    EXPECT_EQ(announced, 2) << "one commit carries the failed changes and the new ones";
    EXPECT_EQ(std::get<std::string>(store->committedContents().at("BriskenSaves")), R"({"levelIndex":99})");
    EXPECT_EQ(std::get<int64_t>(store->committedContents().at("lenght")), 3);

    FaultyFiles::installed().set(file, FaultyFiles::Fault::Full);
    store->setString("BriskenSaves", R"({"levelIndex":300})");
    store->save();
    rt.log().clear();
    store.reset();
    FaultyFiles::installed().set(file, FaultyFiles::Fault::None);
    EXPECT_EQ(errors("1 change(s) were not saved"), 1);
    EXPECT_EQ(errors(R"("BriskenSaves" = {"levelIndex":300})"), 1);
    EXPECT_EQ(KeyValueStore::openFile(file)->getString("BriskenSaves"), R"({"levelIndex":99})");
}

}  // namespace
