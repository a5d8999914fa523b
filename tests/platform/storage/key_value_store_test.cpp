/*
 * Exercises KeyValueStore on SQLite files and in memory, from typed reads to broken files. The
 * tests follow a value through its stages: a set is staged, save() commits it or, inside a
 * Transaction, asks for a commit at the scope's end, and a second or reopened store shows what
 * reached the file. FaultyFiles, HeldLock and RawDatabase act from outside, making commits fail or
 * writing rows directly. Many groups run from tables whose lambdas prepare the store or the file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "platform/storage/DataDirectory.h"
#include "platform/storage/FaultyFiles.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"
#include "support/Fixture.h"

using velmora::KeyValueStore;
using velmora::StorageError;
using velmora::test::RawDatabase;
using velmora::test::ScratchDir;

namespace {

// ---- typed values, on both kinds of store ----------------------------------------------------

struct ValueCase {
    const char* name;
    // Applied to a store that has no "k" yet; may save midway to bring the key into the state the
    // other fields describe.
    std::function<void(KeyValueStore&)> write;
    bool has;
    int asInt;             // getInt("k", -1)
    std::string asString;  // getString("k", "none")
};

// The defaults -1 and "none" show that a value is missing or of the other kind, since kinds are
// not converted: the string "42" gives -1 from getInt. The NUL case passes the length 5
// explicitly, because a string built from the bare literal would end at the NUL after 'a'.
const ValueCase VALUE_CASES[] = {
    {"missing", [](KeyValueStore&) {}, false, -1, "none"},
    {"int", [](KeyValueStore& s) { s.setInt("k", 7); }, true, 7, "none"},
    {"string", [](KeyValueStore& s) { s.setString("k", "ELASTIC_3"); }, true, -1, "ELASTIC_3"},
    {"empty string is present", [](KeyValueStore& s) { s.setString("k", ""); }, true, -1, ""},
    {"int extremes", [](KeyValueStore& s) { s.setInt("k", INT_MIN); }, true, INT_MIN, "none"},
    {"digits stay a string", [](KeyValueStore& s) { s.setString("k", "42"); }, true, -1, "42"},
    {"string with NUL and UTF-8", [](KeyValueStore& s) { s.setString("k", std::string("a\0b\xC3\xA9", 5)); }, true, -1,
     std::string("a\0b\xC3\xA9", 5)},
    {"string replaces int",
     [](KeyValueStore& s) {
         s.setInt("k", 3);
         s.setString("k", "x");
     },
     true, -1, "x"},
    {"int replaces string",
     [](KeyValueStore& s) {
         s.setString("k", "x");
         s.setInt("k", 3);
     },
     true, 3, "none"},
    {"int replaces saved string",
     [](KeyValueStore& s) {
         s.setString("k", "x");
         // Saved midway, so the int has to replace a value already committed and not just another
         // staged one.
         s.save();
         s.setInt("k", 3);
     },
     true, 3, "none"},
    {"deleted",
     [](KeyValueStore& s) {
         s.setInt("k", 3);
         s.deleteKey("k");
     },
     false, -1, "none"},
    {"saved then deleted",
     [](KeyValueStore& s) {
         s.setInt("k", 3);
         // The value is committed by now, so the delete has to be staged as a change of its own
         // that hides the saved value until the next save.
         s.save();
         s.deleteKey("k");
     },
     false, -1, "none"},
    {"deleted then set again",
     [](KeyValueStore& s) {
         s.setInt("k", 3);
         s.save();
         // Two staged changes to one saved key: the later one must win, both before and after the
         // save.
         s.deleteKey("k");
         s.setInt("k", 4);
     },
     true, 4, "none"},
};

// Asks the same questions at every stage, so a value must read the same whether it is staged,
// saved or reopened.
void expectValue(const KeyValueStore& store, const ValueCase& c, const char* stage) {
    SCOPED_TRACE(std::string(c.name) + ", " + stage);
    EXPECT_EQ(store.hasKey("k"), c.has);
    EXPECT_EQ(store.getInt("k", -1), c.asInt);
    EXPECT_EQ(store.getString("k", "none"), c.asString);
    EXPECT_FALSE(store.hasKey("other")) << "a key's value never leaks to another key";
}

TEST(KeyValueStoreValues, MemoryStoreReadsStagedAndSavedValues) {
    for (const auto& c : VALUE_CASES) {
        auto store = KeyValueStore::openMemory();
        c.write(*store);
        expectValue(*store, c, "staged");
        store->save();
        // Holds for the "missing" case too, where save() had nothing to write.
        EXPECT_FALSE(store->hasUnsavedChanges());
        expectValue(*store, c, "saved");
    }
}

TEST(KeyValueStoreValues, FileStoreKeepsValuesAcrossReopen) {
    ScratchDir dir;
    for (const auto& c : VALUE_CASES) {
        // A file per case, so no case finds the "k" of the one before it.
        const auto file = dir / (std::string(c.name) + ".db");
        {
            auto store = KeyValueStore::openFile(file);
            c.write(*store);
            expectValue(*store, c, "staged");
            store->save();
            expectValue(*store, c, "saved");
        }
        // The first store is closed by now, so the values read below can only come from the file.
        std::vector<std::string> warnings;
        auto reopened = KeyValueStore::openFile(file, &warnings);
        EXPECT_TRUE(warnings.empty());
        expectValue(*reopened, c, "reopened");
    }
}

// The whole contents, as a recording takes them: each case's value under "k" (or none), with
// staged changes over saved ones, and values of another kind written from outside left out.
TEST(KeyValueStoreValues, ContentsListEveryIntAndStringByKey) {
    ScratchDir dir;
    for (const auto& c : VALUE_CASES) {
        SCOPED_TRACE(c.name);
        auto store = KeyValueStore::openFile(dir / (std::string(c.name) + ".db"));
        // A saved neighbour for "k", so that contents() has to combine staged changes with saved
        // rows and cannot return just one of the two.
        store->setString("a", "first");
        store->save();
        c.write(*store);
        // The first round sees the case's changes staged; the save at the end of the body makes
        // the second round see them committed.
        for (const char* stage : {"staged", "saved"}) {
            SCOPED_TRACE(stage);
            const auto contents = store->contents();
            EXPECT_EQ(contents.at("a"), (KeyValueStore::Contents::mapped_type("first")));
            // A staged delete has to remove a saved key from the listing as well: "saved then
            // deleted" expects 0 in both rounds.
            ASSERT_EQ(contents.count("k"), c.has ? 1u : 0u);
            // An asString of "none" marks a "k" that is not a string, which decides the
            // alternative to read from the variant. The empty string is a value like others and
            // takes this branch.
            if (c.has && c.asString != "none") {
                EXPECT_EQ(std::get<std::string>(contents.at("k")), c.asString);
            } else if (c.has) {
                EXPECT_EQ(std::get<int64_t>(contents.at("k")), c.asInt);
            }
            EXPECT_EQ(contents.size(), c.has ? 2u : 1u);
            store->save();
        }
    }
    const auto file = dir / "foreign.db";
    {
        auto store = KeyValueStore::openFile(file);
        store->setInt("kept", 1);
        store->save();
    }
    // Rows the setters would not produce: a blob, a real and two integers outside the range of
    // int. Only the integers join "kept" in the listing, hence the size of 3 below.
    RawDatabase(file).exec(
        "INSERT INTO entries(key, value) VALUES ('blob', x'00ff'), ('real', 1.5), ('big', 9999999999), "
        "('low', -9223372036854775808)");
    // The listing must not depend on which thread does the commits, so both modes read the same
    // file.
    for (const auto commits : {KeyValueStore::CommitThread::Caller, KeyValueStore::CommitThread::Writer}) {
        auto store = KeyValueStore::openFile(file, nullptr, commits);
        const auto contents = store->contents();
        EXPECT_EQ(contents.size(), 3u);
        EXPECT_EQ(contents.count("kept"), 1u);
        EXPECT_EQ(std::get<int64_t>(contents.at("big")), 9999999999) << "integers beyond an int come whole";
        EXPECT_EQ(std::get<int64_t>(contents.at("low")), INT64_MIN);
        EXPECT_EQ(store->getInt("big", -1), -1) << "while getInt reads them as no usable int";
        // Staged but never saved, so it is dropped with the store and the second round again finds
        // three entries.
        store->setInteger("copy", 9999999999);
        EXPECT_EQ(std::get<int64_t>(store->contents().at("copy")), 9999999999);
    }
}

// ---- durability --------------------------------------------------------------------------------

TEST(KeyValueStoreDurability, OnlySavedChangesSurviveClosing) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    {
        auto store = KeyValueStore::openFile(file);
        store->setInt("lenght", 2);
        store->save();
        store->setInt("volume", 5);
        EXPECT_TRUE(store->hasUnsavedChanges());
        EXPECT_EQ(store->getInt("volume"), 5) << "reads see staged values";
    }
    auto reopened = KeyValueStore::openFile(file);
    EXPECT_EQ(reopened->getInt("lenght"), 2);
    EXPECT_FALSE(reopened->hasKey("volume")) << "a change that was never saved is dropped";
}

TEST(KeyValueStoreDurability, SaveWithNothingStagedIsHarmless) {
    ScratchDir dir;
    auto store = KeyValueStore::openFile(dir / "a.db");
    // Having nothing to commit counts as success, so callers need not ask hasUnsavedChanges()
    // first.
    EXPECT_TRUE(store->save());
    EXPECT_FALSE(store->hasKey("anything"));
}

// ---- transaction scopes --------------------------------------------------------------------------

TEST(KeyValueStoreTransaction, ScopeCommitsOnceAtItsEnd) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = KeyValueStore::openFile(file);
    // A second connection sees only what is committed, which makes it the witness for when the
    // scope writes.
    auto other = KeyValueStore::openFile(file);
    game->setInt("coins", 10);
    game->save();
    {
        // Both saves inside the scope only ask for a commit; the coins and the item then reach the
        // file together when purchase is destroyed.
        KeyValueStore::Transaction purchase(*game);
        game->setInt("coins", 4);
        game->save();
        game->setString("ELASTIC_3", "ELASTIC_3");
        game->save();
        EXPECT_EQ(game->getInt("coins"), 4) << "the store itself sees its staged values";
        EXPECT_EQ(other->getInt("coins"), 10) << "nothing is committed inside the scope";
        EXPECT_FALSE(other->hasKey("ELASTIC_3"));
    }
    EXPECT_EQ(other->getInt("coins"), 4);
    EXPECT_EQ(other->getString("ELASTIC_3"), "ELASTIC_3");
    EXPECT_FALSE(game->hasUnsavedChanges());
}

TEST(KeyValueStoreTransaction, NestedScopesCommitAtTheOutermostEnd) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = KeyValueStore::openFile(file);
    auto other = KeyValueStore::openFile(file);
    {
        KeyValueStore::Transaction outer(*game);
        {
            // Code with a scope of its own can run inside a larger one without splitting the
            // larger one's commit.
            KeyValueStore::Transaction inner(*game);
            game->setInt("UseELASTIC_3", 1);
            game->save();
        }
        EXPECT_FALSE(other->hasKey("UseELASTIC_3")) << "the inner end does not commit";
        game->setInt("UseSTAR_1", 0);
        game->save();
    }
    EXPECT_EQ(other->getInt("UseELASTIC_3", -1), 1);
    EXPECT_EQ(other->getInt("UseSTAR_1", -1), 0);
}

TEST(KeyValueStoreTransaction, ScopeWithoutSaveLeavesChangesStaged) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = KeyValueStore::openFile(file);
    auto other = KeyValueStore::openFile(file);
    {
        // No save() is called inside, so the end of the scope has no commit to make and the change
        // waits for a later save.
        KeyValueStore::Transaction scope(*game);
        game->setInt("lenght", 1);
    }
    EXPECT_FALSE(other->hasKey("lenght"));
    EXPECT_TRUE(game->hasUnsavedChanges());
    game->save();
    EXPECT_EQ(other->getInt("lenght"), 1);
}

TEST(KeyValueStoreTransaction, ExplicitCommitEndsTheScopeEarly) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = KeyValueStore::openFile(file);
    auto other = KeyValueStore::openFile(file);
    // The object lives until the end of the test, so it is commit(), not destruction, that ends
    // the scope for the second save.
    KeyValueStore::Transaction scope(*game);
    game->setInt("volume", 3);
    game->save();
    scope.commit();
    EXPECT_EQ(other->getInt("volume"), 3);
    game->setInt("volume", 4);
    game->save();
    EXPECT_EQ(other->getInt("volume"), 4) << "after commit() saves commit at once again";
}

// ---- failing commits ----------------------------------------------------------------------------

// One way for the disk under a store to refuse writes, and the way it mends.
struct SaveFault {
    const char* name;
    const char* cause;    // what the player is told
    const char* detail;   // SQLite's own words, in the log
    bool atOpen;          // the fault is there before the store opens
    // Both receive the database file. When atOpen is set, apply runs before the tested store
    // opens; otherwise it runs while that store is open.
    std::function<void(const std::filesystem::path&)> apply;
    std::function<void(const std::filesystem::path&)> clear;
};

using velmora::test::FaultyFiles;

// Shared by the apply and clear lambdas of the lock case, which capture nothing. It keeps the
// other connection and its transaction open between the two calls.
velmora::test::HeldLock lockHolder;

// In the last case a trigger raises the words "database or disk is full" itself. The cause must
// still be the failed constraint, so it has to follow SQLite's error code and not the text, while
// the log repeats the text as it came.
const SaveFault SAVE_FAULTS[] = {
    {"disk full", "the disk is full", "database or disk is full", false,
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::Full); },
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::None); }},
    {"read-only file", "the save file is read-only", "cannot be written", true,
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::ReadOnly); },
     [](const auto& f) { FaultyFiles::installed().set(f, FaultyFiles::Fault::None); }},
    {"lock held by another program", "in use by another program", "database is locked", false,
     [](const auto& f) { lockHolder.take(f); }, [](const auto&) { lockHolder.release(); }},
    {"writes refused by the database", "constraint failed", "disk is full", false,
     [](const auto& f) {
         // The trigger is stored in the database file, so it goes on refusing inserts after this
         // short connection closes, until clear drops it.
         RawDatabase(f).exec(
             "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN "
             "SELECT RAISE(ABORT, 'database or disk is full'); END");
     },
     [](const auto& f) { RawDatabase(f).exec("DROP TRIGGER refuse"); }},
};

class KeyValueStoreFailure : public velmora::test::RuntimeTest {
protected:
    // Stores opened from here on go through the fault layer.
    KeyValueStoreFailure() { FaultyFiles::installed(); }
    // A store that tells this runtime's log why its saves fail.
    std::unique_ptr<KeyValueStore> openLogged(const std::filesystem::path& file) {
        auto store = KeyValueStore::openFile(file);
        // The store writes to this log even while it closes, so it has to be gone before rt is.
        // Stores held in a test's local variables are.
        store->setLog(&rt.log());
        return store;
    }
};

TEST_F(KeyValueStoreFailure, FailedSaveKeepsTheChangesSaysWhyAndTheNextSaveWritesThem) {
    for (const SaveFault& c : SAVE_FAULTS) {
        SCOPED_TRACE(c.name);
        rt.log().clear();
        ScratchDir dir;
        const auto file = dir / velmora::STORE_FILE_NAME;
        {
            auto first = openLogged(file);
            // Gives the file a committed value that the failing save below tries to delete, so a
            // half-applied commit would show.
            first->setInt("coins", 1);
            ASSERT_TRUE(first->save());
        }
        // FaultyFiles looks at ReadOnly only when a file is opened, so that fault must be set
        // before the store opens. The others strike a store that is already running.
        if (c.atOpen) c.apply(file);
        auto game = openLogged(file);
        EXPECT_EQ(game->saveStatus().failing, c.atOpen) << "a store that cannot be written says so at once";
        EXPECT_EQ(game->getInt("coins"), 1) << "what was saved still reads";
        if (!c.atOpen) c.apply(file);

        // A delete together with a set: after the failure the file must still have "coins" and
        // must not have "BriskenSaves".
        game->deleteKey("coins");
        game->setString("BriskenSaves", "{}");
        EXPECT_FALSE(game->save()) << "a failed commit never looks like success";
        EXPECT_FALSE(game->save()) << "and neither does the retry while the fault lasts";
        EXPECT_TRUE(game->saveStatus().failing);
        EXPECT_NE(game->saveStatus().cause.find(c.cause), std::string::npos) << game->saveStatus().cause;
        // The log was cleared at the start of the round, so the two errors are those of the two
        // saves. In the read-only case this also means that opening alone logs no error.
        EXPECT_EQ(errors(), 2) << "one error per failed save";
        EXPECT_EQ(errors(file.string()), 2);
        EXPECT_EQ(errors(c.detail), 2);
        EXPECT_TRUE(game->hasUnsavedChanges());
        EXPECT_EQ(game->getString("BriskenSaves"), "{}") << "the game goes on with its changes";
        EXPECT_FALSE(game->hasKey("coins"));

        // Mended before the other store opens, as a read-only fault would apply to that open too.
        c.clear(file);
        {
            auto other = openLogged(file);
            EXPECT_EQ(other->getInt("coins"), 1) << "a failed commit writes nothing";
            EXPECT_FALSE(other->hasKey("BriskenSaves"));
        }
        // The same object has to recover, even in the read-only case, where it was opened while
        // the file could not be written.
        EXPECT_TRUE(game->save()) << "the next save after the fault writes everything staged";
        EXPECT_FALSE(game->saveStatus().failing);
        EXPECT_FALSE(game->hasUnsavedChanges());
        // Closed first, so that the reopened store reads the file with no staged changes around.
        game.reset();
        auto reopened = openLogged(file);
        EXPECT_FALSE(reopened->hasKey("coins"));
        EXPECT_EQ(reopened->getString("BriskenSaves"), "{}");
    }
}

// Quitting while the disk is full: the log names what the file does not have.
TEST_F(KeyValueStoreFailure, ClosingWhileSavesFailSaysWhatWasNotSaved) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = openLogged(file);
    game->setString("BriskenSaves", R"({"levelIndex":98})");
    ASSERT_TRUE(game->save());
    FaultyFiles::installed().set(file, FaultyFiles::Fault::Full);
    game->setString("BriskenSaves", R"({"levelIndex":300})");
    game->setInt("lenght", 4);
    EXPECT_FALSE(game->save());
    // Discards the error of the failed save, so the counts below cover only what closing reports.
    rt.log().clear();
    game.reset();
    // Lifted only after the store has closed, so the report is made while writes still fail.
    FaultyFiles::installed().set(file, FaultyFiles::Fault::None);
    // The two changes are the new "BriskenSaves" and "lenght". The log must give the staged value,
    // with level 300, and not the saved one with 98.
    EXPECT_EQ(errors("2 change(s) were not saved"), 1);
    EXPECT_EQ(errors(R"("BriskenSaves" = {"levelIndex":300})"), 1);
    EXPECT_EQ(errors(R"("lenght" = 4)"), 1);
    EXPECT_EQ(errors("the disk is full"), 1);

    auto quiet = openLogged(file);
    // The counterpart: a change is staged but no save was tried and failed, so closing stays
    // silent.
    quiet->setInt("lenght", 5);
    rt.log().clear();
    quiet.reset();
    EXPECT_EQ(errors(), 0) << "changes never saved while saves work are the caller's to drop";
}

// The system's own write protection, where the tests run as a user it applies to.
TEST_F(KeyValueStoreFailure, WriteProtectedFileOpensReadOnlyAndIsWrittenOnceItMayBe) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop root; the injected read-only file covers it";
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    {
        auto first = openLogged(file);
        first->setInt("lenght", 1);
        first->save();
    }
    // Takes away the write permission in the file system itself, with no injected fault involved.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    std::vector<std::string> warnings;
    auto game = KeyValueStore::openFile(file, &warnings);
    // Opening still succeeds; the single warning names the file, and saveStatus() reports the
    // failure before any save is tried.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_TRUE(game->saveStatus().failing);
    game->setInt("lenght", 2);
    EXPECT_FALSE(game->save());
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The store was opened while the file was protected, so it has to regain write access by
    // itself for this save to work.
    EXPECT_TRUE(game->save()) << rt.log().entries().back().text;
    game.reset();
    EXPECT_EQ(openLogged(file)->getInt("lenght"), 2);
}

TEST_F(KeyValueStoreFailure, FailedCommitAtScopeEndIsOwedToTheNextSave) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = openLogged(file);
    FaultyFiles::installed().set(file, FaultyFiles::Fault::Full);
    {
        KeyValueStore::Transaction purchase(*game);
        game->setInt("lenght", 2);
        EXPECT_TRUE(game->save()) << "inside a scope a save only asks for the commit";
    }
    // The end of the scope has no return value, so the failed commit shows only in the log and in
    // the store's status.
    EXPECT_EQ(errors("database or disk is full"), 1);
    EXPECT_EQ(game->getInt("lenght"), 2);

    KeyValueStore::Transaction again(*game);
    game->setInt("volume", 1);
    EXPECT_FALSE(again.commit()) << "commit() tells a caller that asks";
    EXPECT_EQ(errors("database or disk is full"), 2);
    FaultyFiles::installed().set(file, FaultyFiles::Fault::None);
    {
        // This scope stages and saves nothing. It still commits, because the commits that failed
        // before are owed, and since commit() has ended the scope "again", this one is the
        // outermost.
        KeyValueStore::Transaction retry(*game);
    }
    auto other = openLogged(file);
    EXPECT_EQ(other->getInt("lenght"), 2) << "a commit asked for earlier is still owed";
    EXPECT_EQ(other->getInt("volume"), 1);
    EXPECT_FALSE(game->saveStatus().failing);
}

// The browser's storage refusing the write-back of a committed file: shown from the first refusal,
// logged once however often it refuses, gone with the first write-back that works; a failing
// commit speaks first, and what it says stays until a commit works.
TEST_F(KeyValueStoreFailure, RefusedWriteBackIsShownUntilOneWorks) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto game = openLogged(file);
    // A success with no refusal before it leaves the status as it was.
    game->writeBackDone(true);
    EXPECT_FALSE(game->saveStatus().failing);
    game->writeBackDone(false, "QuotaExceededError");
    game->writeBackDone(false, "QuotaExceededError");
    EXPECT_TRUE(game->saveStatus().failing);
    EXPECT_EQ(game->saveStatus().cause, "the browser's storage refused it");
    EXPECT_EQ(errors("QuotaExceededError"), 1) << "one error while the refusals last";

    // Adds a failing commit on top of the refused write-back, to see which of the two causes is
    // reported.
    FaultyFiles::installed().set(file, FaultyFiles::Fault::Full);
    game->setInt("coins", 3);
    EXPECT_FALSE(game->save());
    EXPECT_NE(game->saveStatus().cause, "the browser's storage refused it") << "the failed commit is what to tell";
    // Settles only the write-back; the failed commit goes on being reported until a save works.
    game->writeBackDone(true);
    EXPECT_TRUE(game->saveStatus().failing) << "the commit still fails";
    FaultyFiles::installed().set(file, FaultyFiles::Fault::None);
    EXPECT_TRUE(game->save());
    EXPECT_FALSE(game->saveStatus().failing);

    // The write-back that worked in between ended the first run of refusals, so this one is logged
    // again and the count becomes 2.
    game->writeBackDone(false, "QuotaExceededError");
    EXPECT_EQ(errors("QuotaExceededError"), 2) << "a new refusal after one worked is told again";
}

// ---- values of other kinds ----------------------------------------------------------------------

TEST(KeyValueStoreKinds, ValuesWrittenByOthersAreCopiedExactly) {
    struct Case {
        const char* sql;   // the value, as SQL
        velmora::ValueKind kind;
    };
    // The values probe exact copying. The text is JSON cut short, and 9007199254740993 is 2^53 +
    // 1, which would come back as ...992 after passing through a double. The NULL row is a key
    // that exists with a null value, unlike "missing".
    const Case cases[] = {
        {"'{\"levelIndex\":3'", velmora::ValueKind::Text},
        {"X'00FF7B0A'", velmora::ValueKind::Blob},
        {"X''", velmora::ValueKind::Blob},
        {"2.5e-300", velmora::ValueKind::Real},
        {"9007199254740993", velmora::ValueKind::Integer},
        {"-7", velmora::ValueKind::Integer},
        {"NULL", velmora::ValueKind::Null},
    };
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    // Opened and closed at once, just to create the entries table that the raw statements write
    // to.
    KeyValueStore::openFile(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        RawDatabase(file).exec(std::string("REPLACE INTO entries VALUES('k', ") + c.sql + ")");
        auto store = KeyValueStore::openFile(file);
        EXPECT_EQ(store->kindOf("k"), c.kind);
        // A missing key gives an empty result, which is distinct from ValueKind::Null.
        EXPECT_FALSE(store->kindOf("missing"));
        ASSERT_TRUE(store->copyValue("k", "copy"));
        EXPECT_EQ(store->kindOf("copy"), c.kind) << "staged copies read like the original";
        EXPECT_FALSE(store->copyValue("missing", "other"));
        EXPECT_FALSE(store->hasKey("other"));
        ASSERT_TRUE(store->save());
        RawDatabase raw(file);
        // typeof and hex are needed together: hex gives an empty string for both X'' and NULL, and
        // only typeof tells them apart.
        const std::string original = raw.text("SELECT typeof(value) || ':' || hex(value) FROM entries WHERE key = 'k'");
        EXPECT_EQ(raw.text("SELECT typeof(value) || ':' || hex(value) FROM entries WHERE key = 'copy'"), original);
    }
}

// ---- broken files -------------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    // Creates the broken file at the given path, in a directory that is still empty.
    std::function<void(const std::filesystem::path&)> make;
};

void damagedDatabase(const std::filesystem::path& file) {
    {
        auto store = KeyValueStore::openFile(file);
        // 300 values of 100 bytes come to 30,000 bytes, which is enough to pass the size check
        // below.
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'x'));
        store->save();
    }
    // Read only once the store is closed, so that the file itself holds everything, including what
    // a journal may have held.
    std::string bytes = velmora::test::readFile(file);
    ASSERT_GT(bytes.size(), 3u * 4096);
    // Overwrites bytes 4096 to 12287 and leaves the start of the file intact, so it still has the
    // header of a database and the damage shows only further in.
    for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    velmora::test::writeFile(file, bytes);
}

// Keys stored out of order: every page reads, yet a lookup can miss what is there.
void keysOutOfOrder(const std::filesystem::path& file) {
    {
        auto store = KeyValueStore::openFile(file);
        store->setInt("lenght", 1);
        store->setInt("volume", 2);
        store->save();
    }
    std::string bytes = velmora::test::readFile(file);
    const auto at = bytes.find("lenght");
    ASSERT_NE(at, std::string::npos);
    // Both names are six bytes long, so nothing else in the file shifts. The changed key now sorts
    // after "volume" but is still stored in its old place.
    bytes.replace(at, 6, "zzzzzz");
    velmora::test::writeFile(file, bytes);
}

// The header case passes the length 16 because SQLite's file signature includes its closing NUL.
// The last two files are valid databases with a foreign layout, one of them even with a table
// called entries, but with other columns.
const BrokenCase BROKEN_CASES[] = {
    {"text", [](const auto& f) { velmora::test::writeFile(f, "this is not a database, just some words\n"); }},
    {"header then garbage",
     [](const auto& f) {
         velmora::test::writeFile(f, std::string("SQLite format 3\0", 16) + std::string(200, '\x7f'));
     }},
    {"damaged pages", damagedDatabase},
    {"keys out of order", keysOutOfOrder},
    {"another program's table of entries",
     [](const auto& f) { RawDatabase(f).exec("CREATE TABLE entries(id INTEGER PRIMARY KEY, payload BLOB)"); }},
    {"another program's tables",
     [](const auto& f) { RawDatabase(f).exec("CREATE TABLE scores(name TEXT, points INT)"); }},
};

TEST(KeyValueStoreBrokenFile, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    for (const auto& c : BROKEN_CASES) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const auto file = dir / velmora::STORE_FILE_NAME;
        c.make(file);
        // Kept from before the store touches the file, to compare with what was moved aside.
        const std::string original = velmora::test::readFile(file);

        std::vector<std::string> warnings;
        auto store = KeyValueStore::openFile(file, &warnings);
        ASSERT_EQ(warnings.size(), 1u);

        // Companion files ending in -wal and -shm may be moved along under the new name; they are
        // skipped, so that only databases are counted.
        std::vector<std::filesystem::path> movedAside;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("velmora.db.broken-") &&
                !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
                movedAside.push_back(entry.path());
        ASSERT_EQ(movedAside.size(), 1u);
        EXPECT_EQ(velmora::test::readFile(movedAside[0]), original) << "nothing is lost";
        EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(movedAside[0].string()), std::string::npos) << warnings[0];

        // The replacement must be a working store, and opening it again must give no warning, so
        // the breakage is told only once.
        store->setInt("lenght", 1);
        store->save();
        store.reset();
        warnings.clear();
        EXPECT_EQ(KeyValueStore::openFile(file, &warnings)->getInt("lenght"), 1);
        EXPECT_TRUE(warnings.empty());
    }
}

TEST(KeyValueStoreBrokenFile, SecondBreakageGetsItsOwnName) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    for (const char* garbage : {"first garbage", "second garbage"}) {
        // In the second round this overwrites the fresh store that the first round started, which
        // makes it a new breakage under the same path.
        velmora::test::writeFile(file, std::string(garbage) + std::string(100, '#'));
        std::vector<std::string> warnings;
        KeyValueStore::openFile(file, &warnings);
        EXPECT_EQ(warnings.size(), 1u);
    }
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("velmora.db.broken-")) ++kept;
    EXPECT_EQ(kept, 2) << "a second broken file within the same second does not replace the first";
}

TEST(KeyValueStoreBrokenFile, UnopenablePathThrowsAndTouchesNothing) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    // A directory cannot be opened as a database at all, which says nothing about broken contents,
    // so the store must throw and leave it in place.
    std::filesystem::create_directories(file);
    try {
        KeyValueStore::openFile(file);
        FAIL() << "a directory is not a store";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// Without a list the warning waits for the runtime that takes the store, and reaches no other.
TEST(KeyValueStoreBrokenFile, WarningGoesToTheLogOfTheRuntimeThatTakesTheStore) {
    velmora::Runtime taker;
    velmora::Runtime other;
    taker.log().setEcho(false);
    other.log().setEcho(false);
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    velmora::test::writeFile(file, std::string(64, 'z'));
    // Opened without a warnings list, so the store has to carry the warning until a runtime takes
    // it over.
    auto store = KeyValueStore::openFile(file);
    // Nothing may be logged yet, as the store belongs to no runtime at this point.
    EXPECT_EQ(taker.log().count(velmora::LogLevel::Warning, "velmora.db.broken-"), 0);
    taker.setStore(std::move(store));
    EXPECT_EQ(taker.log().count(velmora::LogLevel::Warning, "velmora.db.broken-"), 1);
    EXPECT_EQ(other.log().count(velmora::LogLevel::Warning, "velmora.db.broken-"), 0);
}

// ---- two games on one file --------------------------------------------------------------------

TEST(KeyValueStoreSharing, TwoStoresWriteInTurn) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto first = KeyValueStore::openFile(file);
    auto second = KeyValueStore::openFile(file);
    // Each store has to see the other's latest commit without being reopened, so neither may
    // answer from values it read earlier. The last round writes 2 and then 102, which is what the
    // file keeps.
    for (int round = 0; round < 3; ++round) {
        first->setInt("coins", round);
        ASSERT_TRUE(first->save());
        EXPECT_EQ(second->getInt("coins", -1), round);
        second->setInt("coins", round + 100);
        ASSERT_TRUE(second->save());
        EXPECT_EQ(first->getInt("coins", -1), round + 100);
    }
    first.reset();
    second.reset();
    EXPECT_EQ(KeyValueStore::openFile(file)->getInt("coins"), 102);
}

}  // namespace
