/*
 * Checks how a save controller loads, stores and protects its record in the key-value store.
 * Construction reads the text under the controller's key, or writes a fresh record if there is
 * none; each change is then written and committed at once. When a stored value can't be read in
 * full, the readable members are kept, the original is copied to a backup key and one warning
 * names that key, which the tests pick out of the log. Later saves replace the main record but
 * must leave the backups alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/save/Save.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"
#include "support/Fixture.h"

namespace {

// The base members are described first, which puts levelIndex at the front of the written JSON.
// The tests compare that text exactly, so the order of these calls matters.
struct TestSave : RoruzaVIRovudarodizor::Save::Save {
    bool isTutorialNeeded = true;
    int coins = 0;
    static void describe(velmora::Fields<TestSave>& f) {
        Save::describe(f);
        f("isTutorialNeeded", &TestSave::isTutorialNeeded)("coins", &TestSave::coins);
    }
};

// Opens the protected record for reading and adds one change followed by SaveData(), the way a
// game's own controller would use the base class.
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
    // The members stand in another order than the controller writes them, so even a rewrite with
    // equal values would change the text and be caught.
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
    // Commits the test's own damaged text first, so that the check after construction can speak
    // only for the writes of the controller.
    store().save();
    TestSaveController fromText;
    EXPECT_TRUE(savedToStore()) << "the unreadable text kept aside";
    // An integer under a key that should hold text: another way for the record to be unreadable,
    // which must be backed up and committed too.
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
    // A new controller on the same key reads from the store, so the 9 coins were saved and not
    // just held in memory by `b`.
    EXPECT_EQ(TestSaveController("B").record().coins, 9);
}

// The backup key named by the last warning that mentions one.
std::string backupKeyIn(const velmora::Log& log) {
    std::string key;
    for (const auto& e : log.entries()) {
        // The last mention: the problems quoted before it may hold any text.
        const auto at = e.text.rfind("kept as it was under \"") != std::string::npos
                            ? e.text.rfind("kept as it was under \"")
                            : e.text.rfind("kept under \"");
        // Entries that are not warnings or name no backup are skipped, and a later match replaces
        // an earlier one. With no match at all the result stays empty.
        if (e.level != velmora::LogLevel::Warning || at == std::string::npos) continue;
        // Both phrases end in the opening quote of the key, so the first quote found from `at` is
        // that one, and the key runs up to the next. For kept under "K.1" the result is K.1.
        const auto start = e.text.find('"', at) + 1;
        key = e.text.substr(start, e.text.find('"', start) - start);
    }
    return key;
}

TEST_F(SaveStorageTest, UnreadableRecordStartsWithWhatCanBeReadAndKeepsTheText) {
    struct Case {
        const char* stored;
        int levelIndex;
        bool isTutorialNeeded;
        int coins;
        const char* problem;
    };
    // Text that does not parse loses the whole record, while a bad member loses only itself: with
    // coins at 4294967296, too big for an int, levelIndex still reads as 2. The last case looks
    // similar, but its number overflows in the parser, so levelIndex falls back to 0 as well. A
    // record with two bad members still gives a single warning.
    const Case cases[] = {
        {R"({"levelIndex":3,"isTutorialNeeded":fal)", 0, true, 0, "not JSON"},
        {R"({"levelIndex":3,"isTutorialNeeded":"no","coins":8})", 3, true, 8, "member 'isTutorialNeeded'"},
        {R"({"levelIndex":"three","coins":[1]})", 0, true, 0, "member 'coins'"},
        {R"({"levelIndex":2,"coins":4294967296})", 2, true, 0, "member 'coins': number out of range"},
        {R"([1,2])", 0, true, 0, "expected a JSON object"},
        {"", 0, true, 0, "not JSON"},
        {R"({"levelIndex":2,"coins":2147e483647})", 0, true, 0, "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The counts and the backup key below must come from this case alone.
        rt.log().clear();
        store().setString("TestSaves", c.stored);

        TestSaveController controller;
        EXPECT_EQ(controller.GetLevelIndex(), c.levelIndex);
        EXPECT_EQ(controller.record().isTutorialNeeded, c.isTutorialNeeded);
        EXPECT_EQ(controller.record().coins, c.coins);
        EXPECT_EQ(warnings("\"TestSaves\""), 1);
        EXPECT_EQ(warnings(c.problem), 1);
        const std::string backup = backupKeyIn(rt.log());
        EXPECT_TRUE(backup.starts_with("TestSaves.unreadable-")) << backup;
        // The fallback "missing" matches none of the stored texts, so an absent backup can't pass
        // for a kept one.
        EXPECT_EQ(store().getString(backup, "missing"), c.stored);

        controller.IncreaseLevelIndex();  // writing over the record keeps the backup
        EXPECT_EQ(store().getString(backup, "missing"), c.stored);
    }
}

// Values of kinds this game never writes reach the store from outside (another program, a
// damaged page); each is kept exactly as it was, however the database holds it.
TEST_F(SaveStorageTest, UnreadableValueOfAnyKindIsKeptByteForByte) {
    velmora::test::ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    // The store is opened on a file so that raw SQL can reach the same data and put in values of
    // kinds that the text and integer setters can't write.
    rt.setStore(velmora::KeyValueStore::openFile(file));
    // SQL literals, pasted unquoted into the statement below: text, blobs, a real number, integers
    // and NULL.
    const char* values[] = {"'{\"levelIndex\":3,'", "X'7B00FF'", "X''", "0.1", "9223372036854775807", "7", "NULL"};
    for (const char* sql : values) {
        SCOPED_TRACE(sql);
        rt.log().clear();
        velmora::test::RawDatabase(file).exec(std::string("REPLACE INTO entries VALUES('TestSaves', ") + sql + ")");
        // Records the kind along with the bytes, because hex() alone can't tell the integer 7 from
        // the text '7': both give 37. A backup that turned the value into text would pass without
        // the typeof part.
        const std::string original = velmora::test::RawDatabase(file).text(
            "SELECT typeof(value) || ':' || hex(value) FROM entries WHERE key = 'TestSaves'");

        TestSaveController controller;
        EXPECT_EQ(controller.GetLevelIndex(), 0);
        EXPECT_EQ(warnings("\"TestSaves\""), 1);
        const std::string backup = backupKeyIn(rt.log());
        ASSERT_TRUE(backup.starts_with("TestSaves.unreadable-")) << backup;
        controller.IncreaseLevelIndex();
        EXPECT_EQ(store().getString("TestSaves"), R"({"levelIndex":1,"isTutorialNeeded":true,"coins":0})");
        EXPECT_EQ(velmora::test::RawDatabase(file).text(
                      "SELECT typeof(value) || ':' || hex(value) FROM entries WHERE key = '" + backup + "'"),
                  original);
    }
}

TEST_F(SaveStorageTest, SecondDamageNeverOverwritesTheFirstBackup) {
    std::vector<std::string> backups;
    // The three damages follow one another at once, so a backup key made from the time alone could
    // repeat and overwrite the earlier text.
    for (const char* damaged : {"first damage", "second damage", "third damage"}) {
        rt.log().clear();
        store().setString("TestSaves", damaged);
        TestSaveController controller;
        backups.push_back(backupKeyIn(rt.log()));
        EXPECT_EQ(store().getString(backups.back()), damaged);
    }
    EXPECT_NE(backups[0], backups[1]);
    EXPECT_NE(backups[1], backups[2]);
    EXPECT_NE(backups[0], backups[2]);
    // Read again after the other two, since the check inside the loop ran before they could have
    // overwritten it.
    EXPECT_EQ(store().getString(backups[0]), "first damage") << "damages in the same second keep their own keys";
}

// A negative index can't pick a scene, so it is read as 0, and the original goes to a backup like
// other unreadable values. The next increase then counts from 0 and gives 1; from the stored -1 it
// would have given 0.
TEST_F(SaveStorageTest, NegativeLevelIndexReadsAsZeroWithAWarning) {
    for (const char* stored : {R"({"levelIndex":-1,"coins":3})", R"({"levelIndex":-2147483648,"coins":3})"}) {
        SCOPED_TRACE(stored);
        rt.log().clear();
        store().setString("TestSaves", stored);
        TestSaveController controller;
        EXPECT_EQ(controller.GetLevelIndex(), 0);
        EXPECT_EQ(controller.record().coins, 3) << "the rest of the record still reads";
        EXPECT_EQ(warnings("member 'levelIndex': -"), 1);
        EXPECT_EQ(store().getString(backupKeyIn(rt.log())), stored) << "kept as it was";
        controller.IncreaseLevelIndex();
        EXPECT_EQ(controller.GetLevelIndex(), 1);
    }
}

// Adding one to INT_MAX overflows a signed int, which is undefined in C++, so the increase has to
// stop at the limit. The record is valid, hence no warning.
TEST_F(SaveStorageTest, LevelIndexAtTheIntLimitStaysThere) {
    store().setString("TestSaves", R"({"levelIndex":2147483647,"isTutorialNeeded":false,"coins":0})");
    TestSaveController controller;
    controller.IncreaseLevelIndex();
    EXPECT_EQ(controller.GetLevelIndex(), INT_MAX);
    EXPECT_EQ(store().getString("TestSaves"), R"({"levelIndex":2147483647,"isTutorialNeeded":false,"coins":0})");
    EXPECT_EQ(warnings(), 0);
}

// A member that is missing (or misspelled) is read as its default, and the stored text is kept
// so that nothing the player had is lost by the next save.
TEST_F(SaveStorageTest, MissingOrMisspelledMembersAreKeptAsideWithAWarning) {
    // Names are matched with their case: "LevelIndex" is not levelIndex, so its 32 is not read and
    // survives only in the backup, while coins still reads as 3.
    for (const char* stored :
         {R"({"isTutorialNeeded":false,"coins":3})", R"({"LevelIndex":32,"isTutorialNeeded":false,"coins":3})"}) {
        SCOPED_TRACE(stored);
        rt.log().clear();
        store().setString("TestSaves", stored);
        TestSaveController c;
        EXPECT_EQ(c.GetLevelIndex(), 0);
        EXPECT_EQ(c.record().coins, 3);
        EXPECT_EQ(warnings("member 'levelIndex' is missing"), 1);
        EXPECT_EQ(store().getString(backupKeyIn(rt.log())), stored);
    }
}

}  // namespace
