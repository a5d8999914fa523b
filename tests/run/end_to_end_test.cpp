/*
 * Plays the asset files as they are, with no inline scenes, and judges the run by what is on
 * screen, the saved record and the analytics journal. Both launches share one data directory, so
 * the second resumes from the first one's save and adds to the same journal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "run/RunFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// Reads one JSON value from each line, in the order written. A journal that does not exist gives
// an empty list.
std::vector<Json> journal(const std::filesystem::path& dir) {
    std::vector<Json> lines;
    std::ifstream in(dir / ANALYTICS_FILE_NAME);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

}  // namespace

// The shipped content end to end: boot, the first level, the tap, a win, the second level, and
// a relaunch that resumes there.
TEST_F(RunTest, ShippedAssetsPlayFromBootThroughAWinAndResumeAfterRelaunch) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);
    EXPECT_TRUE(g.find("TapToPlay"));
    EXPECT_EQ(g.find("LevelText")->getComponent<Text>()->text, "LEVEL 1");

    g.tap();
    g.step(61);
    EXPECT_FALSE(g.find("TapToPlay"));
    g.manager()->win();
    g.step(3);
    ASSERT_EQ(g.scene(), "Level 2");
    EXPECT_EQ(g.find("LevelText")->getComponent<Text>()->text, "LEVEL 2");

    // `g` refers to the fixture's one Game, which launch() refills, so the lines below look at the
    // new runtime.
    launch();
    EXPECT_EQ(g.scene(), "Level 2");
    EXPECT_EQ(g.stored(), R"({"levelIndex":1,"isTutorialNeeded":false,"coins":0})");
    EXPECT_FALSE(g.find("TapToPlay"));
    EXPECT_TRUE(g.find("EmptyTutorial"));
    EXPECT_EQ(g.rt->log().count(LogLevel::Error), 0);

    std::vector<std::string> events;
    for (const Json& line : journal(dataDir())) {
        // Flattens a line to client:event[:name][:level]. The status is left out, so the start and
        // the completion of Level 1 read the same.
        std::string e = line["client"].get<std::string>() + ":" + line["event"].get<std::string>();
        if (line.contains("name")) e += ":" + line["name"].get<std::string>();
        if (line.contains("level")) e += ":" + std::to_string(line["level"].get<int>());
        events.push_back(e);
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"service:initialize", "publisher:levelStarted:1", "service:progression:Level 1",
                                        "service:progression:Level 1", "publisher:levelCompleted:1",
                                        "publisher:levelStarted:2", "service:progression:Level 2", "service:initialize",
                                        "publisher:levelStarted:2", "service:progression:Level 2"}));
}
