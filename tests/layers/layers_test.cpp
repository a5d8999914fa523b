/*
 * Runs the layer check on the real source tree and on small trees written to disk for the purpose.
 * For the latter, a TreeCase holds file texts and the fault lines expected from them. FixtureTree
 * writes the files, checkLayers scans them from disk under the real rules, and the two lists are
 * compared as joined text. The expected lines must therefore match in wording, line number and
 * order: forbidden includes by path and line, then cycles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "layers/LayerCheck.h"

namespace fs = std::filesystem;
using namespace velmora::layers;

namespace {

// Ends each fault with a newline, so a failed comparison shows one fault per line and an empty
// list becomes an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(Layers, SourceTreeKeepsItsLayers) {
    // Uses the same rules as the small trees below, so a change to layerRules() can fail both this
    // test and those.
    std::vector<std::string> faults = checkLayers(VELMORA_SOURCE_DIR, layerRules());
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Layers, MissingRootIsAnError) {
    EXPECT_THROW(scanIncludes(fs::path(VELMORA_SOURCE_DIR) / "no-such-folder"), std::runtime_error);
}

// A throw-away source tree named src/, removed again when the test ends.
class FixtureTree {
public:
    explicit FixtureTree(const std::vector<std::pair<std::string, std::string>>& files) {
        // The random number keeps test runs that share the temporary folder from writing into each
        // other's trees.
        _base = fs::temp_directory_path() / ("velmora-layers-" + std::to_string(std::random_device{}()));
        for (const auto& [path, text] : files) {
            // The folder must be called src because checkLayers takes the prefix of its fault
            // lines from the root's own name.
            fs::path file = _base / "src" / path;
            // Opening an output stream does not create missing folders, so they have to exist
            // first.
            fs::create_directories(file.parent_path());
            // The temporary stream closes at the end of this statement, so the text is written out
            // before the scan reads it.
            std::ofstream(file) << text;
        }
    }
    ~FixtureTree() {
        // Takes the error code form so that a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(_base, ec);
    }
    // A copy would share the folder, and whichever object was destroyed first would delete it
    // under the other.
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;
    fs::path root() const { return _base / "src"; }

private:
    fs::path _base;
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// An empty faults list means the tree must pass.
struct TreeCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> faults;
};

// These four repeat the why texts of layerRules() word for word. Rewording a rule there means
// changing it here too.
const char* const RUNTIME_RULE = "the runtime includes nothing of the game, the front end or SDL";
const char* const FRONT_END_RULE = "only the front end includes the front end or SDL";
const char* const BELOW_RUN_RULE = "framework, ui and input sit below the run and the game folders";
const char* const RUN_RULE = "run sits below the game folders";

const std::string HEADER = "#pragma once\n";

// Here where is the path with its line number, such as run/Coins.cpp:2, and target is the include
// as written, not as resolved.
std::string fault(const std::string& where, const std::string& target, const std::string& why) {
    return "src/" + where + ": includes \"" + target + "\": " + why;
}

// Files may be listed in any order, but faults must follow the scan's path order. In the clean
// tree, Gate.cpp includes Player.h, which includes Gate.h; that is no cycle, since nothing
// includes Gate.cpp. In the long cycle, Z.h is a dead end listed ahead of B.h, and A.cpp leads
// into the loop without being part of it, so neither may appear in the report.
const TreeCase TREES[] = {
    {"EveryAllowedDirectionIsClean",
     {{"platform/core/Object.h", HEADER},
      {"platform/core/Runtime.h", HEADER + "#include <vector>\n#include \"platform/core/Object.h\"\n"},
      {"platform/core/Notes.h", HEADER + "// #include \"run/Manager.h\" is what the runtime must never do\n"},
      {"framework/core/Save.h", HEADER + "#include \"platform/core/Runtime.h\"\n"},
      {"input/InputController.h", HEADER + "#include \"framework/core/Save.h\"\n"},
      {"ui/menu/Menu.h", HEADER + "#include \"input/InputController.h\"\n"},
      {"run/Manager.h", HEADER + "#include \"ui/menu/Menu.h\"\n#include \"framework/core/Save.h\"\n"},
      {"track/Gate.h", HEADER},
      {"track/Gate.cpp", "#include \"track/Gate.h\"\n#include \"player/Player.h\"\n"},
      {"player/Player.h", HEADER + "#include \"track/Gate.h\"\n#include \"run/Manager.h\"\n"},
      {"shop/Shop.h", HEADER},
      {"shop/Shop.cpp", "#include \"shop/Shop.h\"\n#include \"finish/Finish.h\"\n"},
      {"finish/Finish.h", HEADER + "#include \"player/Player.h\"\n#include \"shop/Shop.h\"\n"},
      {"game/GameTypes.cpp", "#include \"finish/Finish.h\"\n#include \"shop/Shop.h\"\n"},
      {"app/Main.cpp", "#include <SDL2/SDL.h>\n#include <SDL_ttf.h>\n#include \"run/Manager.h\"\n"}},
     {}},
    {"RuntimeReachesTheGameOrSdl",
     {{"run/Manager.h", HEADER},
      {"platform/core/Runtime.h", HEADER + "#include <vector>\n#include \"run/Manager.h\"\n"},
      {"platform/render/Draw.cpp", "#include \"platform/core/Runtime.h\"\n  #  include <SDL_ttf.h>\n"}},
     {fault("platform/core/Runtime.h:3", "run/Manager.h", RUNTIME_RULE),
      fault("platform/render/Draw.cpp:2", "SDL_ttf.h", RUNTIME_RULE)}},
    {"GameReachesTheFrontEndOrSdl",
     {{"app/Window.h", HEADER + "#include <SDL.h>\n"},
      {"shop/Shop.cpp", "#include \"app/Window.h\"\n"},
      {"ui/menu/Menu.cpp", "\n#include <SDL2/SDL.h>\n"}},
     {fault("shop/Shop.cpp:1", "app/Window.h", FRONT_END_RULE),
      fault("ui/menu/Menu.cpp:2", "SDL2/SDL.h", FRONT_END_RULE)}},
    {"LowerGameLayersReachUp",
     {{"player/Player.h", HEADER},
      {"track/Gate.h", HEADER},
      {"shop/Shop.h", HEADER},
      {"finish/Finish.h", HEADER},
      {"framework/core/Save.h", HEADER + "#include \"run/Manager.h\"\n"},
      {"input/Input.cpp", "#include \"track/Gate.h\"\n"},
      {"ui/hud/Hud.h", HEADER + "#include \"shop/Shop.h\"\n"},
      {"run/Manager.h", HEADER + "#include \"player/Player.h\"\n"},
      {"run/Coins.cpp", "#include \"run/Manager.h\"\n#include \"finish/Finish.h\"\n"}},
     {fault("framework/core/Save.h:2", "run/Manager.h", BELOW_RUN_RULE),
      fault("input/Input.cpp:1", "track/Gate.h", BELOW_RUN_RULE), fault("run/Coins.cpp:2", "finish/Finish.h", RUN_RULE),
      fault("run/Manager.h:2", "player/Player.h", RUN_RULE), fault("ui/hud/Hud.h:2", "shop/Shop.h", BELOW_RUN_RULE)}},
    {"RelativeIncludesResolveLikeTheCompiler",
     {{"run/Manager.h", HEADER},
      {"run/Coins.cpp", "#include \"Manager.h\"\n"},
      {"platform/core/Runtime.h", HEADER + "#include \"../../run/Manager.h\"\n"}},
     {fault("platform/core/Runtime.h:2", "../../run/Manager.h", RUNTIME_RULE)}},
    {"HeaderCycleAcrossGameFolders",
     {{"player/Player.h", HEADER + "#include \"track/Gate.h\"\n"},
      {"track/Gate.h", HEADER + "#include \"player/Player.h\"\n"}},
     {"header include cycle: src/player/Player.h -> src/track/Gate.h -> src/player/Player.h"}},
    {"LongCycleAndSelfIncludeInTheRuntime",
     {{"platform/a/A.h", HEADER + "#include \"platform/z/Z.h\"\n#include \"platform/b/B.h\"\n"},
      {"platform/b/B.h", HEADER + "#include \"platform/c/C.h\"\n"},
      {"platform/c/C.h", HEADER + "#include \"platform/a/A.h\"\n"},
      {"platform/z/Z.h", HEADER},
      {"platform/a/A.cpp", "#include \"platform/a/A.h\"\n"},
      {"platform/s/Self.h", HEADER + "#include \"Self.h\"\n"}},
     {"header include cycle: src/platform/a/A.h -> src/platform/b/B.h -> src/platform/c/C.h -> src/platform/a/A.h",
      "header include cycle: src/platform/s/Self.h -> src/platform/s/Self.h"}},
    {"ForbiddenIncludeInsideACycleIsReportedAsBoth",
     {{"run/Manager.h", HEADER + "#include \"player/Player.h\"\n"},
      {"player/Player.h", HEADER + "#include \"run/Manager.h\"\n"}},
     {fault("run/Manager.h:2", "player/Player.h", RUN_RULE),
      "header include cycle: src/player/Player.h -> src/run/Manager.h -> src/player/Player.h"}},
};

// GoogleTest finds this by argument lookup, so it has to stay in TreeCase's namespace. Without it,
// a failure would print the struct's raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class LayerTrees : public ::testing::TestWithParam<TreeCase> {};

// Comparing the whole text catches a missing fault, an extra one and a wrong order alike.
TEST_P(LayerTrees, ReportsExactlyTheFaults) {
    const TreeCase& c = GetParam();
    FixtureTree tree(c.files);
    EXPECT_EQ(joined(checkLayers(tree.root(), layerRules())), joined(c.faults));
}

// The last argument names each test after its case instead of its position, so adding a tree in
// the middle does not rename the others.
INSTANTIATE_TEST_SUITE_P(Layers, LayerTrees, ::testing::ValuesIn(TREES),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
