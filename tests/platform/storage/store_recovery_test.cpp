// A store left by a killed game, its main file damaged while the write-ahead journal still holds
// the latest commit: the files are kept exactly as found, the latest progress comes back where the
// files still hold it, and the player is told either way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/storage/Checkpointer.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestSupport.h"

using velmora::KeyValueStore;
using velmora::test::RawDatabase;
using velmora::test::readFile;
using velmora::test::ScratchDir;
using velmora::test::writeFile;

namespace {

std::filesystem::path with(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// What a kill leaves: level 9 folded into the main file, level 44 only in the journal.
void leaveKilledStore(const std::filesystem::path& scratch, const std::filesystem::path& file) {
    auto game = KeyValueStore::openFile(scratch);
    game->setInt("level", 9);
    game->setString("BriskenSaves", R"({"levelIndex":9,"isTutorialNeeded":false,"coins":12})");
    ASSERT_TRUE(game->save());
    RawDatabase(scratch).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    game->setInt("level", 44);
    ASSERT_TRUE(game->save());
    for (const char* suffix : {"", "-wal", "-shm"}) writeFile(with(file, suffix), readFile(with(scratch, suffix)));
}

void setByte(const std::filesystem::path& file, size_t at, char value) {
    std::string bytes = readFile(file);
    bytes[at] = value;
    writeFile(file, bytes);
}

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    bool restored;   // the files still hold the latest commit
};

const DamageCase DAMAGE[] = {
    {"first byte flipped", [](const auto& f) { setByte(f, 0, 'X'); }, true},
    {"page count flipped", [](const auto& f) { setByte(f, 28, '\x7f'); }, true},
    {"format byte that reads as read-only", [](const auto& f) { setByte(f, 18, '\x05'); }, true},
    {"main file cut to 100 bytes", [](const auto& f) { writeFile(f, readFile(f).substr(0, 100)); }, false},
    {"main file emptied beside its journal", [](const auto& f) { writeFile(f, ""); }, false},
};

TEST(StoreRecovery, DamageBesideALiveJournalKeepsTheFilesAsFoundAndRestoresWhatTheyHold) {
    for (const DamageCase& c : DAMAGE) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const auto file = dir / velmora::STORE_FILE_NAME;
        leaveKilledStore(dir / "running.db", file);
        c.damage(file);
        const std::string main = readFile(file), wal = readFile(with(file, "-wal"));
        ASSERT_FALSE(wal.empty());

        std::vector<std::string> warnings;
        auto store = KeyValueStore::openFile(file, &warnings);
        ASSERT_EQ(warnings.size(), 1u);
        std::filesystem::path kept;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("velmora.db.broken-") &&
                !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
                kept = entry.path();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(readFile(kept), main) << "the main file as found";
        EXPECT_EQ(readFile(with(kept, "-wal")), wal) << "its journal as found, not folded into the copy";
        for (const auto& named : {file.string(), kept.string(), with(kept, "-wal").string()})
            EXPECT_NE(warnings[0].find(named), std::string::npos) << warnings[0];

        if (c.restored) {
            EXPECT_EQ(store->getInt("level"), 44) << "the journal's commit is the progress";
            EXPECT_NE(store->getString("BriskenSaves").find("\"coins\":12"), std::string::npos);
            EXPECT_NE(store->saveStatus().notice.find("restored"), std::string::npos) << store->saveStatus().notice;
        } else {
            EXPECT_FALSE(store->hasKey("level"));
            EXPECT_NE(store->saveStatus().notice.find("reset"), std::string::npos) << store->saveStatus().notice;
        }
        EXPECT_FALSE(store->saveStatus().failing) << "damage is not a read-only file";
        store->setInt("level", 45);
        EXPECT_TRUE(store->save());
        store.reset();
        warnings.clear();
        auto next = KeyValueStore::openFile(file, &warnings);
        EXPECT_EQ(next->getInt("level"), 45);
        EXPECT_TRUE(warnings.empty()) << warnings[0];
        EXPECT_TRUE(next->saveStatus().notice.empty());
    }
}

// A kill with nothing damaged: the journal is simply the latest state, with no warning.
TEST(StoreRecovery, AnUndamagedKilledStoreOpensWithItsJournal) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    leaveKilledStore(dir / "running.db", file);
    std::vector<std::string> warnings;
    auto store = KeyValueStore::openFile(file, &warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(store->getInt("level"), 44);
    EXPECT_TRUE(store->saveStatus().notice.empty());
}

}  // namespace

namespace {

// Checkpoints run on their own thread, so the journal is looked at until it has been cut back,
// with a deadline far past any checkpoint's time.
TEST(StoreJournal, StaysSmallAfterCheckpoints) {
    ScratchDir dir;
    const auto file = dir / velmora::STORE_FILE_NAME;
    auto store = KeyValueStore::openFile(file);
    const std::string big(20000, 'x');
    for (int i = 0; i < velmora::CHECKPOINT_EVERY; ++i) {
        store->setString("key" + std::to_string(i % 4), big + std::to_string(i));
        ASSERT_TRUE(store->save());
    }
    ASSERT_GT(std::filesystem::file_size(with(file, "-wal")), size_t(velmora::STORE_JOURNAL_LIMIT_BYTES));
    // Bounded by commits, not by a clock: small commits grow the journal by a page or two each, and well
    // before 8,192 of them a checkpoint has let it restart, cut back to the limit.
    size_t size = 0;
    for (int i = 0; i < 8192; ++i) {
        store->setInt("tick", i);
        ASSERT_TRUE(store->save());
        size = std::filesystem::file_size(with(file, "-wal"));
        if (size <= size_t(velmora::STORE_JOURNAL_LIMIT_BYTES)) break;
    }
    EXPECT_LE(size, size_t(velmora::STORE_JOURNAL_LIMIT_BYTES));
    store.reset();
    EXPECT_EQ(KeyValueStore::openFile(file)->getString("key3"), big + std::to_string(velmora::CHECKPOINT_EVERY - 1));
}

}  // namespace
