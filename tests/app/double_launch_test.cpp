// A second game on a data directory that another game holds says so and leaves without writing
// anything there.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/storage/DataFolderLock.h"
#include "platform/storage/StorageTestSupport.h"

namespace velmora::test {
namespace {

TEST(DoubleLaunch, TheSecondGameIsRefusedAndWritesNothing) {
    ScratchDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    // Plays the first game: this process holds the lock until the test ends, while the real binary
    // runs as a separate process.
    auto running = DataFolderLock::take(data);
    const std::filesystem::path out = dir / "out.txt";
    // The quotes keep paths with spaces whole for the shell. Standard error follows standard
    // output into the file, so the message is found on either.
    const std::string command = std::string("'") + VELMORA_BINARY + "' --assets '" + VELMORA_ASSETS_DIR +
                                "' --headless --autoplay --frames 60 --data-dir '" + data.string() + "' >'" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // A game killed by a signal has not refused anything, and WEXITSTATUS means something only
    // after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Velmora is already running with this data folder"), std::string::npos) << text.str();
    // The lock file is the one entry allowed here.
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(entry.path().filename(), LOCK_FILE_NAME) << "written by the refused game";
}

}  // namespace
}  // namespace velmora::test
