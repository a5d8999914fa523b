// Code reaches its runtime through its own object or the runtime it was handed; only the core and
// the front end's entry ask for the process's current one. The files still asking are listed, so
// no new one starts and each leaves the list once it no longer does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* CALL = "Runtime::current()";

bool allowedForGood(const std::string& path) {
    return path.starts_with("platform/core/") || path == "app/main.cpp" || path == "app/App.cpp";
}

// Constructors that still read the current runtime.
const std::set<std::string> STILL_ASKING = {
    "framework/core/LevelLoader.cpp",
    "framework/save/Save.h",
};

TEST(GlobalRuntime, OnlyTheCoreAndTheEntryAskForTheCurrentRuntime) {
    const fs::path root(VELMORA_SOURCE_DIR);
    std::set<std::string> asking;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().lexically_relative(root).generic_string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find(CALL) != std::string::npos && !allowedForGood(path)) asking.insert(path);
    }
    for (const std::string& path : asking)
        EXPECT_TRUE(STILL_ASKING.count(path))
            << "src/" << path << " asks for " << CALL << ": reach the runtime through the object instead";
    for (const std::string& path : STILL_ASKING)
        EXPECT_TRUE(asking.count(path)) << "src/" << path << " no longer asks for " << CALL << ": take it off the list";
}

}  // namespace
