/*
 * Checks how an argument list becomes options or a refusal. Each test goes through parse, which
 * supplies the program name, and then reads the result: run says whether to start the game,
 * options holds the settings, and message and exitCode explain a run that does not start. Defaults
 * are compared with the named constants where these exist, so changing a constant does not break
 * the tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

using namespace velmora::app;

namespace {
// Takes the list by value so the program name can go in front: argv[0] is not a flag, and without
// it the first real argument would take its place.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "velmora");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(AppCommandLine, DefaultsAndFlags) {
    CommandLine d = parse({});
    ASSERT_TRUE(d.run);
    EXPECT_FALSE(d.options.headless);
    // An absent frame count stays distinguishable from a given one; headlessFrames() is what fills
    // in the default.
    EXPECT_FALSE(d.options.frames.has_value());
    EXPECT_EQ(d.options.headlessFrames(), DEFAULT_HEADLESS_FRAMES);
    EXPECT_EQ(d.options.scene, DEFAULT_SCENE);
    EXPECT_EQ(d.options.assets, "assets");
    EXPECT_FALSE(d.options.msaa.has_value()) << "each target's own default";

    CommandLine c = parse({"--headless", "--frames", "30", "--seed", "7", "--data-dir", "/tmp/d", "--assets", "a",
                           "--scene", "Level 1", "--screenshots", "/tmp/s", "--every", "10", "--msaa", "0"});
    // Stops the test here on a refusal, printing the parser's own message, since the option checks
    // below would only add noise.
    ASSERT_TRUE(c.run) << c.message;
    EXPECT_TRUE(c.options.headless);
    EXPECT_EQ(c.options.headlessFrames(), 30);
    EXPECT_EQ(c.options.seed, 7u);
    EXPECT_EQ(c.options.dataDir, "/tmp/d");
    EXPECT_EQ(c.options.assets, "a");
    EXPECT_EQ(c.options.scene, "Level 1");
    EXPECT_EQ(c.options.screenshots, "/tmp/s");
    EXPECT_EQ(c.options.every, 10);
    EXPECT_EQ(c.options.msaa, 0) << "none asked for is not the default";
    EXPECT_FALSE(c.options.dev);

    // The UI dump takes the same spacing as the screenshots, and either one alone gives --every a use.
    CommandLine u = parse({"--ui-dump", "/tmp/ui.jsonl", "--every", "5", "--dev"});
    ASSERT_TRUE(u.run) << u.message;
    EXPECT_EQ(u.options.uiDump, "/tmp/ui.jsonl");
    EXPECT_EQ(u.options.every, 5);
    EXPECT_TRUE(u.options.dev);
}

// Help shares run == false with refused input; the exit code of 0 is what tells the two apart.
TEST(AppCommandLine, HelpListsTheFlagsAndExitsCleanly) {
    CommandLine h = parse({"--help"});
    EXPECT_FALSE(h.run);
    EXPECT_EQ(h.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--assets", "--scene", "--screenshots",
                             "--every", "--coins", "--record", "--replay", "--mute"})
        EXPECT_NE(h.message.find(flag), std::string::npos) << flag;
}

TEST(AppCommandLine, BadInputIsRefusedWithItsName) {
    // One refused argument list and the text its message has to contain, usually the flag at
    // fault. For a lone --every that text is the missing --screenshots instead.
    struct Case {
        std::vector<const char*> args;
        const char* named;
    };
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--seed", "-3x"}, "--seed"},
        {{"--every", "5"}, "--screenshots"},   // --every means nothing without a directory
        {{"--screenshots", "/tmp/s", "--every", "0"}, "--every"},
        {{"--scene", ""}, "--scene"},
        {{"--coins", "many"}, "--coins"},
        {{"--msaa", "-1"}, "--msaa"},
        {{"--msaa", "17"}, "--msaa"},
        // A replay is the recorded run: its input, seed, first scene and length come from the file.
        {{"--replay", "r.jsonl", "--record", "s.jsonl"}, "--record"},
        {{"--replay", "r.jsonl", "--autoplay"}, "--autoplay"},
        {{"--replay", "r.jsonl", "--seed", "4"}, "--seed"},
        {{"--replay", "r.jsonl", "--frames", "10"}, "--frames"},
        {{"--replay", "r.jsonl", "--win-level"}, "--win-level"},
        {{"--replay", "r.jsonl", "--dev"}, "--dev"},
        {{"--data-dir", ""}, "--data-dir: the directory name is empty"},
    };
    // The exit code only has to be nonzero here, and the message is searched for a part, so its
    // wording can change as long as the flag is still named.
    for (const Case& c : cases) {
        CommandLine r = parse(c.args);
        EXPECT_FALSE(r.run) << c.named;
        EXPECT_NE(r.exitCode, 0) << c.named;
        EXPECT_NE(r.message.find(c.named), std::string::npos) << r.message;
    }
}

TEST(AppCommandLine, ResolutionIsWidthByHeightWithinRange) {
    CommandLine d = parse({});
    EXPECT_EQ(d.options.width, DEFAULT_WIDTH);
    EXPECT_EQ(d.options.height, DEFAULT_HEIGHT);
    EXPECT_FALSE(d.options.frameStats);
    EXPECT_FALSE(d.options.triangleCensus);
    CommandLine big = parse({"--resolution", "1080x1920", "--frame-stats", "--triangle-census"});
    ASSERT_TRUE(big.run) << big.message;
    EXPECT_TRUE(big.options.triangleCensus);
    EXPECT_EQ(big.options.width, 1080);
    EXPECT_EQ(big.options.height, 1920);
    EXPECT_TRUE(big.options.frameStats);
    // In turn: no separator, no height, no width, a width too small, a height too large, a
    // negative width, a capital X and letters after the digits. 1080X1920 fails only for its
    // separator, as 1080x1920 is accepted above.
    for (const char* bad : {"1080", "1080x", "x1920", "10x1920", "1080x99999", "-5x100", "1080X1920", "12ax40"}) {
        CommandLine c = parse({"--resolution", bad});
        EXPECT_FALSE(c.run) << bad;
        // Stricter than the other refusal test: a bad resolution must exit with exactly 2.
        EXPECT_EQ(c.exitCode, 2) << bad;
        EXPECT_NE(c.message.find("--resolution"), std::string::npos) << bad;
    }
}
