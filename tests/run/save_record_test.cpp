#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/StorageTestSupport.h"
#include "run/QuilletSaveController.h"
#include "support/Fixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

using QuilletSaveTest = RuntimeTest;

const std::string KEY = "BriskenSaves";

}  // namespace

// Each change is stored at once; the balance is neither clamped nor checked.
TEST_F(QuilletSaveTest, EveryChangeIsStoredAtOnceAndTheBalanceMayGoNegative) {
    QuilletSaveController save;
    EXPECT_EQ(stored(KEY), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");

    struct Step {
        int coins;
        int balance;
    };
    for (const Step& s : {Step{5, 5}, Step{-3, 2}, Step{-10, -8}}) {
        save.addCoins(s.coins);
        EXPECT_EQ(save.getCoins(), s.balance);
        EXPECT_EQ(stored(KEY), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":)" + std::to_string(s.balance) + "}")
            << "after addCoins(" << s.coins << ")";
        EXPECT_TRUE(savedToStore()) << "after addCoins(" << s.coins << ")";
    }

    for (int call = 0; call < 2; ++call) {
        rt.store().setString(KEY, "overwritten");
        save.TutorialReaded();
        EXPECT_FALSE(save.IsTutorialNeeded());
        EXPECT_EQ(stored(KEY), R"({"levelIndex":0,"isTutorialNeeded":false,"coins":-8})") << "call " << call;
        EXPECT_TRUE(savedToStore()) << "call " << call;
    }

    QuilletSaveController reread;
    EXPECT_FALSE(reread.IsTutorialNeeded()) << "the flag stays cleared on later launches";
    EXPECT_EQ(reread.getCoins(), -8);
}

// A frame that takes 3,000 coins: with commits on the writer thread every coin is still a commit
// of its own, in order, each holding the record's text as written at once, and the file ends
// with the last balance.
TEST_F(QuilletSaveTest, ThousandsOfCoinsInOneFrameAreEachTheirOwnCommitOnTheWriter) {
    constexpr int COINS = 3000;
    ScratchDir dir;
    const std::filesystem::path file = dir / STORE_FILE_NAME;
    rt.setStore(KeyValueStore::openFile(file, nullptr, KeyValueStore::CommitThread::Writer));
    std::vector<std::string> announced;
    rt.store().committed.add(
        [&] { announced.push_back(std::get<std::string>(rt.store().committedContents().at(KEY))); });
    {
        QuilletSaveController save;
        for (int i = 0; i < COINS; ++i) save.addCoins(1);
        EXPECT_EQ(save.getCoins(), COINS);
        rt.store().flush();
    }
    ASSERT_EQ(announced.size(), static_cast<size_t>(COINS + 1)) << "the fresh record, then one commit per coin";
    for (int coins = 0; coins <= COINS; ++coins)
        ASSERT_EQ(announced[coins],
                  R"({"levelIndex":0,"isTutorialNeeded":true,"coins":)" + std::to_string(coins) + "}");
    rt.setStore(KeyValueStore::openMemory());
    EXPECT_EQ(KeyValueStore::openFile(file)->getString(KEY), announced.back());
}
