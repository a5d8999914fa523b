// Completing level 15 takes "Level 1" and "Level 2" out of the rotation, but never empties it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/SceneLoaderSettings.h"
#include "run/RunFixture.h"

namespace velmora::test {
namespace {

// Wins level 15 with a short made-up scene list, then checks which scenes stay in the rotation,
// which one loads next and whether a warning was logged. Each case supplies the list; the test
// writes it into the settings, saves level index 14 and launches. A list that removal would empty
// is kept whole and warned about.
struct RotationCase {
    std::vector<std::string> scenes;
    std::vector<std::string> kept;   // the list after level 15
    std::string next;                 // the scene that level index 15 loads then
    bool warned;
};

class LevelRotationTest : public RunTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(LevelRotationTest, AfterLevelFifteen) {
    const RotationCase& c = GetParam();
    // Holds the case by reference, which is fine because the parameter outlives the launch below.
    content = [&c](Assets& a) {
        std::string list;
        // Quotes each name and puts a comma before all but the first, giving "Level 1", "Level 2"
        // for the first case.
        for (const std::string& s : c.scenes) list += (list.empty() ? "\"" : ", \"") + s + "\"";
        a.addResourceText("SceneLoader/SceneLoaderSettings",
                          R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": [)" + list + "]}}");
        for (const std::string& s : c.scenes)
            a.addSceneText(s, R"({"objects": [{"id": "camera", "components": [{"type": "Camera"}]}]})");
    };
    prepare = [](Runtime& rt) {
        // Index 14 is the fifteenth level, so a single win moves the index to 15.
        rt.store().setString("BriskenSaves", R"({"levelIndex":14,"isTutorialNeeded":false,"coins":0})");
        rt.store().save();
    };
    Game& g = launch();
    g.manager()->win();
    // The win needs a few frames to store the new index and load the next scene.
    g.step(3);
    auto settings = g.rt->assets().loadSettings<RoruzaVIRovudarodizor::Core::SceneLoaderSettings>(
        "SceneLoader/SceneLoaderSettings");
    // Each name is taken out once, so a list with "Level 1" twice keeps one of them.
    EXPECT_EQ(settings->levelScenes, c.kept);
    // The index wraps round the kept list: 15 modulo 2 is 1, which is "Level 2" in the first case.
    EXPECT_EQ(g.scene(), c.next);
    EXPECT_EQ(g.rt->log().count(LogLevel::Warning, "would leave no level scene"), c.warned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    LevelLists, LevelRotationTest,
    ::testing::Values(RotationCase{{"Level 1", "Level 2"}, {"Level 1", "Level 2"}, "Level 2", true},
                      RotationCase{{"Level 2"}, {"Level 2"}, "Level 2", true},
                      RotationCase{{"Level 1", "Level 2", "Level 1"}, {"Level 1"}, "Level 1", false},
                      RotationCase{{"Level 2", "Level 1", "Level 3"}, {"Level 3"}, "Level 3", false}));

}  // namespace
}  // namespace velmora::test
