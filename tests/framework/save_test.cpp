#include <gtest/gtest.h>

#include "framework/save/Save.h"
#include "platform/storage/KeyValueStore.h"
#include "support/Fixture.h"

namespace {

struct TestSave : RoruzaVIRovudarodizor::Save::Save {
    bool isTutorialNeeded = true;
    int coins = 0;
    static void describe(velmora::Fields<TestSave>& f) {
        Save::describe(f);
        f("isTutorialNeeded", &TestSave::isTutorialNeeded)("coins", &TestSave::coins);
    }
};

class TestSaveController : public RoruzaVIRovudarodizor::Save::SaveController<TestSave> {
public:
    explicit TestSaveController(std::string key = "TestSaves") : SaveController(std::move(key)) {}
    const TestSave& record() const { return _save; }
    void addCoins(int n) {
        _save.coins += n;
        SaveData();
    }
};

class SaveStorageTest : public velmora::test::RuntimeTest {
protected:
    velmora::KeyValueStore& store() { return rt.store(); }
};

TEST_F(SaveStorageTest, FirstLaunchStoresFreshRecordAtOnce) {
    TestSaveController c;
    EXPECT_EQ(c.GetLevelIndex(), 0);
    EXPECT_EQ(store().getString("TestSaves"), R"({"levelIndex":0,"isTutorialNeeded":true,"coins":0})");
}

TEST_F(SaveStorageTest, LaterLaunchReadsStoredRecordAndWritesNothing) {
    const std::string stored = R"({"levelIndex":4,"coins":12,"isTutorialNeeded":false})";
    store().setString("TestSaves", stored);
    TestSaveController c;
    EXPECT_EQ(c.GetLevelIndex(), 4);
    EXPECT_EQ(c.record().coins, 12);
    EXPECT_FALSE(c.record().isTutorialNeeded);
    EXPECT_EQ(store().getString("TestSaves"), stored) << "nothing is written at construction";
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SaveStorageTest, IncreaseLevelIndexStoresAtOnce) {
    store().setString("TestSaves", R"({"levelIndex":4,"isTutorialNeeded":false,"coins":3})");
    TestSaveController c;
    c.IncreaseLevelIndex();
    EXPECT_EQ(c.GetLevelIndex(), 5);
    EXPECT_EQ(store().getString("TestSaves"), R"({"levelIndex":5,"isTutorialNeeded":false,"coins":3})");
}

// A write left staged is lost by a crash: every write a controller makes must be committed.
TEST_F(SaveStorageTest, EveryWriteIsCommittedAtOnce) {
    TestSaveController c;
    EXPECT_TRUE(savedToStore()) << "the fresh record of a first launch";
    c.IncreaseLevelIndex();
    EXPECT_TRUE(savedToStore()) << "IncreaseLevelIndex";
    c.addCoins(3);
    EXPECT_TRUE(savedToStore()) << "SaveData";

    store().setString("TestSaves", R"({"levelIndex":)");
    store().save();
    TestSaveController fromText;
    EXPECT_TRUE(savedToStore()) << "the unreadable text kept aside";
    store().setInt("TestSaves", 7);
    store().save();
    TestSaveController fromInteger;
    EXPECT_TRUE(savedToStore()) << "the integer kept aside";
}

TEST_F(SaveStorageTest, ControllersWithDifferentKeysKeepIndependentRecords) {
    TestSaveController a("A"), b("B");
    a.IncreaseLevelIndex();
    b.addCoins(9);
    EXPECT_EQ(a.GetLevelIndex(), 1);
    EXPECT_EQ(b.GetLevelIndex(), 0);
    EXPECT_EQ(a.record().coins, 0);
    EXPECT_EQ(TestSaveController("B").record().coins, 9);
}

TEST_F(SaveStorageTest, UnreadableRecordStartsWithWhatCanBeReadAndKeepsTheText) {
    struct Case {
        const char* stored;
        int levelIndex;
        bool isTutorialNeeded;
        int coins;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"levelIndex":3,"isTutorialNeeded":fal)", 0, true, 0, "not JSON"},
        {R"({"levelIndex":3,"isTutorialNeeded":"no","coins":8})", 3, true, 8, "member 'isTutorialNeeded'"},
        {R"({"levelIndex":"three","coins":[1]})", 0, true, 0, "member 'coins'"},
        {R"([1,2])", 0, true, 0, "expected a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        rt.log().clear();
        store().deleteKey("TestSaves.unreadable");
        store().setString("TestSaves", c.stored);

        TestSaveController controller;
        EXPECT_EQ(controller.GetLevelIndex(), c.levelIndex);
        EXPECT_EQ(controller.record().isTutorialNeeded, c.isTutorialNeeded);
        EXPECT_EQ(controller.record().coins, c.coins);
        EXPECT_EQ(store().getString("TestSaves.unreadable"), c.stored);
        EXPECT_EQ(warnings("\"TestSaves\""), 1);
        EXPECT_EQ(warnings(c.problem), 1);

        controller.IncreaseLevelIndex();  // writing over the record keeps the unreadable copy
        EXPECT_EQ(store().getString("TestSaves.unreadable"), c.stored);
    }
}

TEST_F(SaveStorageTest, IntegerUnderTheKeyIsKeptAsAnInteger) {
    store().setInt("TestSaves", 7);
    TestSaveController controller;
    EXPECT_EQ(controller.GetLevelIndex(), 0);
    EXPECT_EQ(warnings("\"TestSaves\" holds the integer 7"), 1);
    controller.IncreaseLevelIndex();
    EXPECT_EQ(store().getInt("TestSaves.unreadable", -1), 7);
    EXPECT_EQ(store().getString("TestSaves"), R"({"levelIndex":1,"isTutorialNeeded":true,"coins":0})");
}

TEST_F(SaveStorageTest, OlderRecordWithMissingMembersKeepsDefaultsWithoutWarning) {
    store().setString("TestSaves", R"({"levelIndex":2})");
    TestSaveController c;
    EXPECT_EQ(c.GetLevelIndex(), 2);
    EXPECT_TRUE(c.record().isTutorialNeeded);
    EXPECT_EQ(warnings(), 0);
    EXPECT_FALSE(store().hasKey("TestSaves.unreadable"));
}

}  // namespace
