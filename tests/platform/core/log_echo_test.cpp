#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>

#include <sys/wait.h>

#include "platform/core/Log.h"
#include "platform/core/LogEcho.h"

namespace velmora {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// How a game can end in the middle of a frame, and whether that frame's lines must still be out.
struct Ending {
    const char* name;
    void (*end)();
    bool keepsTheFrame;
};

const Ending ENDINGS[] = {
    {"an exit", [] { std::exit(3); }, true},
    {"an abort", [] { std::abort(); }, true},
    {"std::terminate", [] { std::terminate(); }, true},
    {"a segmentation fault sent", [] { std::raise(SIGSEGV); }, true},
    // The processor's own: the handler returns and the store faults again, now for the default.
    {"a segmentation fault met",
     [] {
         volatile int* volatile nowhere = nullptr;
         *nowhere = 1;
     },
     true},
    {"a kill", [] { std::raise(SIGKILL); }, false},
};

// A line of an earlier frame, one logged between frames and the current frame's, in the order
// they were logged, however the game ends; a kill takes only the current frame's.
TEST(LogEchoDeathTest, LinesSurviveTheWayTheGameEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Ending& ending : ENDINGS) {
        SCOPED_TRACE(ending.name);
        const auto play = [&ending] {
            Log log;
            {
                const LogEcho::FrameHold frame;
                log.info("a line of an earlier frame");
            }
            log.warning("a line between frames");
            const LogEcho::FrameHold frame;
            log.info("the current frame's first line");
            log.error("the current frame's last line");
            ending.end();
        };
        const auto ended = [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); };
        const std::string before = "[info] a line of an earlier frame\n[warning] a line between frames\n";
        const std::string current = "[info] the current frame's first line\n[error] the current frame's last line\n";
        if (ending.keepsTheFrame) EXPECT_EXIT(play(), ended, HasSubstr(before + current));
        else EXPECT_EXIT(play(), ended, AllOf(HasSubstr(before), Not(HasSubstr("the current frame"))));
    }
}

// A frame that logs more than the buffer holds, a line longer than the buffer among them, still
// writes every line, whole and in order.
TEST(LogEchoTest, AFrameBiggerThanTheBufferWritesEveryLineInOrder) {
    Log log;
    std::string expected;
    ::testing::internal::CaptureStderr();
    {
        const LogEcho::FrameHold frame;
        for (int i = 0; i < 3000; ++i) {
            const std::string text = "Player enter trigger: Pickup " + std::to_string(i);
            log.info(text);
            expected += "[info] " + text + "\n";
            if (i == 1500) {
                const std::string longLine(100 * 1024, 'x');
                log.warning(longLine);
                expected += "[warning] " + longLine + "\n";
            }
        }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
}

}  // namespace
}  // namespace velmora
