#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace velmora {
namespace {

// Past its capacity the log keeps exactly the latest lines, oldest first, however long it runs.
TEST(LogTest, PastItsCapacityTheLogKeepsTheLatestLinesInOrder) {
    Log log;
    log.setEcho(false);
    log.setCapacity(3);
    for (int i = 0; i < 10; ++i) log.write(i % 2 ? LogLevel::Warning : LogLevel::Info, "line " + std::to_string(i));
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].text, "line 7");
    EXPECT_EQ(log.entries()[2].text, "line 9");
    EXPECT_EQ(log.count(LogLevel::Warning, "line"), 2);
    EXPECT_FALSE(log.contains("line 6"));
}

}  // namespace
}  // namespace velmora
