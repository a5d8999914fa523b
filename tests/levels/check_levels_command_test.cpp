// `velmora --check-levels` as CI runs it: the shipped levels pass; a broken copy fails, naming
// the fault.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/StorageTestSupport.h"

namespace velmora::test {
namespace {

// Runs the built program through a shell and judges it by exit status and printed text alone. One
// test checks the shipped assets, the other a scratch copy with one level replaced. A status of -1
// means the command gave no normal exit, so it matches neither expected result.
struct Result {
    int status = -1;
    std::string output;
};

Result checkLevels(const std::filesystem::path& assets) {
    // The quotes keep paths with spaces whole, and 2>&1 brings error messages into the captured
    // output.
    const std::string command = std::string("\"") + VELMORA_BINARY + "\" --check-levels --assets \"" + assets.string() +
                                "\" 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int status = pclose(pipe);
    // The exit code is only meaningful after a normal exit; a run ended by a signal gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CheckLevelsCommand, TheShippedLevelsHaveNoFaults) {
    const Result r = checkLevels(VELMORA_ASSETS_DIR);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("checked 20 level scenes"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(": 0 errors"), std::string::npos) << r.output;
}

TEST(CheckLevelsCommand, AFaultFailsTheCheckAndIsNamed) {
    ScratchDir dir;
    const std::filesystem::path assets = dir.path() / "assets";
    // Works on a copy so that the shipped levels stay as they are for other tests.
    std::filesystem::copy(VELMORA_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(assets / "Scenes" / "Level 3.json") << R"({"objects": [{"id": "hero", "prefab": "Character"}]})";
    const Result r = checkLevels(assets);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Level 3.json: object 'Character/Player', component 'PlayerController': no finish"),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace velmora::test
