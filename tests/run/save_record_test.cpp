#include <gtest/gtest.h>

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
