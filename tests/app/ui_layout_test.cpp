#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/App.h"

namespace fs = std::filesystem;

namespace {

struct Element {
    std::string name, text;
    float x = 0, y = 0, w = 0, h = 0;
    bool overlaps(const Element& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

struct Frame {
    int frame = 0, width = 0, height = 0;
    std::vector<Element> elements;
};

const std::set<std::string> HUD = {"LevelPanel", "LevelText", "Coins", "CoinIcon", "CoinsText", "SettingsGear"};
// The HUD's separate pieces, which must not cover one another.
const std::set<std::string> HUD_PIECES = {"LevelPanel", "Coins", "SettingsGear"};
const std::set<std::string> GATE_LABELS = {"Amount", "Caption"};

class AppUiLayout : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("velmora_ui_layout_" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Plays headless by the autoplay from a fresh save and reads back the dump, one frame a line.
    std::vector<Frame> play(std::vector<std::string> args) {
        const fs::path data = dir / ("data" + std::to_string(++_runs)), dump = dir / "ui.jsonl";
        fs::create_directories(data);
        args.insert(args.begin(), {"velmora", "--headless", "--autoplay", "--assets", VELMORA_ASSETS_DIR, "--data-dir",
                                   data.string(), "--ui-dump", dump.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        EXPECT_EQ(runApp(static_cast<int>(argv.size()), argv.data()), 0);
        std::vector<Frame> frames;
        std::ifstream in(dump);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            Frame f{j.at("frame").get<int>(), j.at("width").get<int>(), j.at("height").get<int>(), {}};
            for (const auto& e : j.at("elements")) {
                const auto& r = e.at("rect");
                f.elements.push_back({e.at("name").get<std::string>(), e.at("text").get<std::string>(),
                                      r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
            }
            frames.push_back(std::move(f));
        }
        return frames;
    }

private:
    int _runs = 0;
};

}  // namespace

// The HUD sits clear of the track at both phone sizes on real levels, through gates, the finish
// hands and the rise: its pills and gear apart, no gate label under any of its parts, no text taller
// than a fifth of the screen, and no development control on a player's screen.
TEST_F(AppUiLayout, HudStaysClearOfTheTrackAndTextStaysReadable) {
    struct Case {
        const char* resolution;
        const char* level;   // index in the level list
        const char* frames;
        int width, height;
    };
    const Case cases[] = {
        {"540x960", "0", "1800", 540, 960},
        {"1080x1920", "0", "1800", 1080, 1920},
        {"540x960", "6", "1200", 540, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resolution) + " level index " + c.level);
        const std::vector<Frame> frames = play(
            {"--resolution", c.resolution, "--test-scene", c.level, "--frames", c.frames, "--every", "20"});
        ASSERT_FALSE(frames.empty());
        int gateLabelsSeen = 0, hudSeen = 0;
        for (const Frame& f : frames) {
            SCOPED_TRACE("frame " + std::to_string(f.frame));
            EXPECT_EQ(f.width, c.width);
            EXPECT_EQ(f.height, c.height);
            std::vector<const Element*> hud, gate;
            for (const Element& e : f.elements) {
                if (HUD.count(e.name)) hud.push_back(&e);
                if (GATE_LABELS.count(e.name)) gate.push_back(&e);
                EXPECT_EQ(e.name.find("Debug"), std::string::npos) << e.name << " shows without --dev";
                EXPECT_TRUE(e.text.empty() || e.h <= 0.2f * static_cast<float>(f.height))
                    << e.name << " '" << e.text << "' is " << e.h << " px tall";
            }
            hudSeen += !hud.empty();
            gateLabelsSeen += static_cast<int>(gate.size());
            for (const Element* a : hud) {
                for (const Element* g : gate)
                    EXPECT_FALSE(a->overlaps(*g)) << a->name << " covers the gate's '" << g->text << "'";
                for (const Element* b : hud)
                    EXPECT_FALSE(a->name < b->name && HUD_PIECES.count(a->name) && HUD_PIECES.count(b->name) &&
                                 a->overlaps(*b))
                        << a->name << " covers " << b->name;
            }
        }
        EXPECT_GT(hudSeen, 0) << "the HUD was on screen";
        EXPECT_GT(gateLabelsSeen, 0) << "gates came into view";
    }
}

// The free-coins button is a development control: the upgrade screen shows it only with --dev.
TEST_F(AppUiLayout, DebugControlShowsOnlyWithDev) {
    auto debugShown = [](const std::vector<Frame>& frames) {
        for (const Frame& f : frames)
            for (const Element& e : f.elements)
                if (e.text == "+100") return true;
        return false;
    };
    const std::vector<std::string> firstFrames = {"--frames", "20", "--every", "10"};
    std::vector<std::string> dev = firstFrames;
    dev.push_back("--dev");
    EXPECT_TRUE(debugShown(play(dev)));
    EXPECT_FALSE(debugShown(play(firstFrames)));
}
