// A run stops cleanly when the system asks it to (SIGTERM from a shutdown or a process manager,
// SIGINT from Ctrl+C): it finishes the frame, prints its summary and exits 0, off screen or in a
// window. The run is known to be playing once its first commit shows in the store log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/StorageTestSupport.h"

extern char** environ;

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// Far longer than any of these runs needs; reaching it means the run hung.
constexpr auto PATIENCE = 20s;

struct Case {
    const char* name;
    int signal;
    bool window;
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StopSignal : public ::testing::TestWithParam<Case> {};

TEST_P(StopSignal, EndsTheRunCleanlyWithItsSummary) {
    const Case& c = GetParam();
    ScratchDir dir;
    const std::string log = (dir.path() / "commits.jsonl").string();
    const std::string out = (dir.path() / "out.txt").string();
    const std::string data = (dir.path() / "data").string();
    std::vector<std::string> args = {VELMORA_BINARY, "--assets", VELMORA_ASSETS_DIR, "--autoplay", "--mute",
                                     "--data-dir",   data,       "--store-log",      log};
    if (!c.window) args.insert(args.end(), {"--headless", "--frames", "2000000000"});
    // A window without a screen: SDL's off-screen video driver.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (c.window) env.insert(env.end(), {"DISPLAY=:velmora-test", "SDL_VIDEODRIVER=offscreen"});
    // SDL's video start leaves one allocation of the system's message-bus library unfreed; the
    // sanitizer build would report it at exit and turn the exit code into a failure. Put first,
    // as the first definition of a variable is the one read.
    if (c.window) env.insert(env.begin(), "LSAN_OPTIONS=detect_leaks=0");

    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, VELMORA_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    std::error_code ec;
    int status = 0;
    while ((std::filesystem::file_size(log, ec) == 0 || ec) && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the run ended by itself: " << readAll(out);
        std::this_thread::sleep_for(10ms);
    }
    if (std::filesystem::file_size(log, ec) == 0 || ec) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the run never started playing: " << readAll(out);
    }

    ASSERT_EQ(::kill(pid, c.signal), 0);
    deadline = std::chrono::steady_clock::now() + PATIENCE;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the run went on after the signal: " << readAll(out);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(out);
    const std::string text = readAll(out);
    EXPECT_NE(text.find(c.window ? "(window)" : "(headless)"), std::string::npos) << text;
    EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Runs, StopSignal,
                         ::testing::Values(Case{"HeadlessTerm", SIGTERM, false},
                                           Case{"HeadlessInterrupt", SIGINT, false}, Case{"WindowTerm", SIGTERM, true},
                                           Case{"WindowInterrupt", SIGINT, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace velmora::test
