// One game per data directory: the lock refuses a second holder, and goes with its holder however
// that ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/DataFolderLock.h"
#include "platform/storage/StorageTestSupport.h"

namespace velmora::test {
namespace {

TEST(DataFolderLock, RefusesASecondHolderUntilTheFirstLetsGo) {
    ScratchDir dir;
    auto first = DataFolderLock::take(dir.path());
    EXPECT_THROW(DataFolderLock::take(dir.path()), DataFolderInUse);
    first.reset();
    std::vector<std::string> warnings;
    EXPECT_NE(DataFolderLock::take(dir.path(), &warnings), nullptr);
    EXPECT_TRUE(warnings.empty());
}

TEST(DataFolderLock, AKilledHolderLeavesTheDirectoryFree) {
    ScratchDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = DataFolderLock::take(dir.path());
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_THROW(DataFolderLock::take(dir.path()), DataFolderInUse);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_NO_THROW(DataFolderLock::take(dir.path()));
    ::close(ready[0]);
    ::close(ready[1]);
}

// Something that is not a plain file under the lock's name is never opened (a FIFO would hang
// the launch): the game plays on unlocked, with a warning.
TEST(DataFolderLock, ALockNameTakenByAFifoWarnsInsteadOfHanging) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / LOCK_FILE_NAME).c_str(), 0644), 0);
    std::vector<std::string> warnings;
    EXPECT_NE(DataFolderLock::take(dir.path(), &warnings), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(LOCK_FILE_NAME), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace velmora::test
