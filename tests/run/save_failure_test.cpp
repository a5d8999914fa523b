/*
 * Plays whole games on a store file that refuses writes, to check that play goes on, that the
 * notice and the error log tell of it, and that the progress reaches the disk later. Each row of
 * the fault table is one pass: a healthy launch makes a fresh file, a second launch is played
 * under the fault, and a third reads back what was written. The fixture sets up the fault layer in
 * its constructor, before any launch. A second test plays a record whose level index and coins
 * both stand at INT_MAX.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/SaveNotice.h"
#include "platform/storage/FaultyFiles.h"
#include "platform/storage/StorageTestSupport.h"
#include "run/RunFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// A disk fault under the game's store, and how it mends.
struct DiskFault {
    const char* name;
    const char* cause;   // in the player's notice
    bool atStart;        // there before the game starts (else it starts during the first level)
    std::function<void(const std::filesystem::path&)> apply;
    std::function<void(const std::filesystem::path&)> clear;
};

// Taken in one row's apply and let go in its clear, so it must outlive both calls; at namespace
// scope the lambdas reach it without a capture.
HeldLock otherProgram;

const DiskFault DISK_FAULTS[] = {
    {"read-only file", "the save file is read-only", true,
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::ReadOnly); },
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::None); }},
    {"disk full", "the disk is full", false,
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::Full); },
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::None); }},
    {"lock held by a second connection", "the save file is in use by another program", false,
     [](const auto& f) { otherProgram.take(f); }, [](const auto&) { otherProgram.release(); }},
};

class SaveFailureTest : public RunTest {
protected:
    // The game's store goes through the fault layer from its first launch.
    SaveFailureTest() { FaultyFiles::installed(); }

    // Built anew from the store's current status, so each call tells the state at that moment; a
    // frame with no element gives an empty string.
    std::string notice() {
        app::FrameScene frame;
        app::addSaveNotice(game().rt->store().saveStatus(), frame);
        return frame.ui.empty() ? "" : frame.ui.back().text.text;
    }
    int errorsNaming(const std::string& part) { return game().rt->log().count(LogLevel::Error, part); }
};

// However the disk refuses, the first play goes on (the tap hides the overlay, a win loads the
// next level), the player is told, and what was played is written once the disk takes it again.
TEST_F(SaveFailureTest, LevelFlowGoesOnWhileSavesFailAndProgressIsWrittenOnceTheFaultClears) {
    for (const DiskFault& c : DISK_FAULTS) {
        SCOPED_TRACE(c.name);
        // The row before ended at level index 1 with 5 coins, so its files must go or the fresh
        // record expected below would not be there.
        std::filesystem::remove_all(dataDir() / "velmora.db");
        for (const char* journal : {"velmora.db-wal", "velmora.db-shm"}) std::filesystem::remove(dataDir() / journal);
        launch();
        const std::filesystem::path file = dataDir() / "velmora.db";
        ASSERT_EQ(game().stored(), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");

        if (c.atStart) c.apply(file);
        Game& g = launch();
        ASSERT_EQ(g.scene(), "Level 1");
        if (c.atStart) {
            EXPECT_EQ(notice(), std::string("Progress is not being saved: ") + c.cause) << "reported before any save";
            EXPECT_EQ(g.rt->log().count(LogLevel::Warning, file.string()), 1);
        } else {
            EXPECT_EQ(notice(), "");
            c.apply(file);
        }

        g.tap();
        g.step(61);
        EXPECT_FALSE(g.find("TapToPlay")) << "the overlay hides although the cleared flag could not be saved";
        // Clearing the tutorial flag is the first save under the fault, hence one error for the
        // file and one for the cause.
        EXPECT_EQ(errorsNaming(file.string()), 1);
        EXPECT_EQ(errorsNaming(c.cause), 1);
        EXPECT_EQ(notice(), std::string("Progress is not being saved: ") + c.cause);

        g.manager()->win();
        g.step(3);
        EXPECT_EQ(g.scene(), "Level 2") << "a win loads the next level although its index could not be saved";
        EXPECT_EQ(errorsNaming(file.string()), 2) << "each failed save logs one error";
        EXPECT_TRUE(g.find("EmptyTutorial")) << "the game goes on with what it could not save";
        // Read from the file itself, since the running game already holds the next level and the
        // cleared flag.
        EXPECT_EQ(RawDatabase(file).text("SELECT value FROM entries WHERE key = 'BriskenSaves'"),
                  R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})")
            << "nothing half written";

        c.clear(file);
        // One save carries all that was held back: index 1 from the win, the cleared flag and
        // these 5 coins, as the relaunch below shows.
        g.manager()->addCoins(5);
        EXPECT_EQ(notice(), "") << "the notice goes with the next save that succeeds";
        EXPECT_EQ(errorsNaming(file.string()), 2);

        launch();
        EXPECT_EQ(game().stored(), R"({"levelIndex":1,"isTutorialNeeded":false,"coins":5})");
        EXPECT_EQ(game().scene(), "Level 2");
        EXPECT_EQ(game().rt->log().count(LogLevel::Warning), 0);
    }
}

// A record at the int limits plays without overflow: the sanitizer build checks every step.
TEST_F(SaveFailureTest, RecordAtTheIntLimitsPlaysWithoutOverflow) {
    launch();
    game().rt->store().setString("BriskenSaves",
                                 R"({"levelIndex":2147483647,"isTutorialNeeded":false,"coins":2147483647})");
    // The record must be on disk before the relaunch, which is what hands the limits to a new
    // manager.
    ASSERT_TRUE(game().rt->store().save());
    Game& g = launch();
    EXPECT_EQ(g.find("LevelText")->getComponent<Text>()->text, "LEVEL 2147483647");
    g.manager()->addCoins(5);
    EXPECT_EQ(g.manager()->getCoins(), INT_MAX);
    g.manager()->HandleCollectCoins(Ref<Transform>(), 1);
    EXPECT_EQ(g.manager()->getCoins(), INT_MAX);
    g.step(61);
    g.manager()->win();
    g.step(3);
    EXPECT_EQ(g.stored(), R"({"levelIndex":2147483647,"isTutorialNeeded":false,"coins":2147483647})");
    // INT_MAX + INT_MIN is -1; a second INT_MIN would end one below the limit, so the balance
    // stops at INT_MIN.
    g.manager()->addCoins(INT_MIN);
    g.manager()->addCoins(INT_MIN);
    EXPECT_EQ(g.manager()->getCoins(), INT_MIN) << "a balance may go below zero, down to the limit";
    EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);
}

}  // namespace
