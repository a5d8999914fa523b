/*
 * Checks that LiveReload notices edits to the files behind the running scene and asks the Runtime
 * to load it again. A reload takes three steps: a file is written, poll is called with a made-up
 * clock time, and the runtime or game is stepped so that the pending load takes place. The middle
 * test needs no Runtime, since it asks the static sceneFiles for the list of files directly. The
 * edits go to a scratch folder or to a copy of the shipped assets, so the originals stay as they
 * are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/LiveReload.h"
#include "framework/core/LevelLoader.h"
#include "framework/core/SceneLoaderSettings.h"
#include "platform/core/Fields.h"
#include "platform/storage/StorageTestSupport.h"
#include "run/RunFixture.h"
#include "support/Fixture.h"

using namespace velmora;
using namespace velmora::app;
namespace fs = std::filesystem;

namespace {

class AppLiveReload : public test::RuntimeTest {
protected:
    // Both folders exist and the asset root points at them before a test body writes a file or
    // loads a scene.
    AppLiveReload() {
        fs::create_directories(dir / "Scenes");
        fs::create_directories(dir / "Prefabs");
        rt.assets().setRoot(dir.path().string());
    }
    void write(const std::string& file, const std::string& text) { test::writeFile(dir / file, text); }
    bool has(const std::string& name) { return rt.find(name) != nullptr; }

    test::ScratchDir dir;
};

// Adds nothing to RunTest but a suite name of its own.
class AppLiveReloadGame : public test::RunTest {};

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

}  // namespace

// Edits of the scene or of a prefab it places reload it; a broken edit keeps the old scene and
// shows why until a load works; a prefab that the edit names but that does not exist yet is
// watched, so creating it loads the scene.
TEST_F(AppLiveReload, EditsOfTheSceneAndItsPrefabsReloadItAndFaultsKeepTheOldOne) {
    write("Scenes/Level.json", R"({"objects": [{"id": "a", "name": "Alpha"}, {"id": "p", "prefab": "Thing"}]})");
    write("Prefabs/Thing.json", R"({"objects": [{"id": "t", "name": "Thing One"}]})");
    write("Prefabs/Unused.json", R"({"objects": [{"id": "u"}]})");
    LiveReload live(rt);
    rt.loadScene("Level");
    step();
    ASSERT_TRUE(has("Thing One"));
    // The scene comes first, then the prefab it places; Unused.json is in the same folder but no
    // object names it, so it is left out.
    EXPECT_EQ(live.watchedFiles(), (std::vector<fs::path>{dir / "Scenes/Level.json", dir / "Prefabs/Thing.json"}));

    live.poll(0.0);
    write("Prefabs/Unused.json", R"({"objects": [{"id": "u2"}]})");
    live.poll(1.0);
    EXPECT_FALSE(rt.sceneLoadPending()) << "nothing the scene uses changed";

    // The last look was at 1.0, so the poll at 1.1 comes too early to see this edit, while the one
    // at 1.3 finds it and requests the load.
    write("Prefabs/Thing.json", R"({"objects": [{"id": "t", "name": "Thing Two"}]})");
    live.poll(1.1);
    EXPECT_FALSE(rt.sceneLoadPending()) << "the files are looked at every POLL_SECONDS";
    live.poll(1.3);
    step();
    EXPECT_TRUE(has("Thing Two"));
    EXPECT_FALSE(has("Thing One"));
    EXPECT_EQ(live.error(), "");

    // The JSON breaks off inside the array, so the load that step runs fails at parsing.
    write("Scenes/Level.json", R"({"objects": [)");
    live.poll(2.0);
    step();
    EXPECT_TRUE(has("Alpha") && has("Thing Two")) << "the old scene goes on";
    EXPECT_NE(live.error().find("Level.json"), std::string::npos) << live.error();
    FrameScene frame;
    live.addOverlay(frame);
    // At least a backing rectangle and one line of text; the loop then checks that each text's
    // centre plus or minus half its width stays between 0 and LOGICAL_WIDTH.
    ASSERT_GE(frame.ui.size(), 2u);
    EXPECT_TRUE(frame.ui[0].hasRect);
    for (size_t i = 1; i < frame.ui.size(); ++i) {
        EXPECT_LE(frame.ui[i].text.center.x + frame.ui[i].text.size.x / 2, LOGICAL_WIDTH);
        EXPECT_GE(frame.ui[i].text.center.x - frame.ui[i].text.size.x / 2, 0.0f);
    }
    live.poll(3.0);
    EXPECT_FALSE(rt.sceneLoadPending()) << "a fault is tried once per edit";

    // Valid JSON this time, but it places a prefab with no file, and the error has to name that
    // prefab rather than the scene.
    write("Scenes/Level.json", R"({"objects": [{"id": "a", "name": "Alpha"}, {"id": "x", "prefab": "Extra"}]})");
    live.poll(4.0);
    step();
    EXPECT_NE(live.error().find("Extra"), std::string::npos) << live.error();
    EXPECT_EQ(live.watchedFiles().back(), dir / "Prefabs/Extra.json");
    write("Prefabs/Extra.json", R"({"objects": [{"id": "e", "name": "Extra Thing"}]})");
    live.poll(5.0);
    step();
    EXPECT_TRUE(has("Extra Thing"));
    EXPECT_FALSE(has("Thing Two"));
    EXPECT_EQ(live.error(), "");
    // Emptied first, or the items of the earlier overlay would still be counted.
    frame.clear();
    live.addOverlay(frame);
    EXPECT_TRUE(frame.ui.empty());

    EXPECT_FALSE(live.handle(key(SDLK_w)));
    EXPECT_TRUE(live.handle(key(SDLK_r)));
    EXPECT_TRUE(rt.sceneLoadPending()) << "R reloads without an edit";
}

TEST(AppLiveReloadFiles, PrefabsAreFollowedThroughPrefabsOnceEach) {
    test::ScratchDir dir;
    fs::create_directories(dir / "Prefabs");
    fs::create_directories(dir / "Scenes");
    // Pair is placed twice but listed once, and the name that climbs out of the folder with ../
    // adds no file.
    test::writeFile(
        dir / "Scenes/S.json",
        R"({"objects": [{"id": "a", "prefab": "Pair"}, {"id": "b", "prefab": "Pair"}, {"id": "c", "prefab": "../x"}]})");
    // Pair also places itself, so the walk must skip files it has already listed or it would not
    // end.
    test::writeFile(
        dir / "Prefabs/Pair.json",
        R"({"objects": [{"id": "r"}, {"id": "g", "parent": "r", "prefab": "Gate"}, {"id": "h", "parent": "r", "prefab": "Pair"}]})");
    // A file that does not parse is still listed, though no further prefabs can be followed from
    // it.
    test::writeFile(dir / "Prefabs/Gate.json", "not json");
    EXPECT_EQ(LiveReload::sceneFiles(dir.path(), "S"),
              (std::vector<fs::path>{dir / "Scenes/S.json", dir / "Prefabs/Pair.json", dir / "Prefabs/Gate.json"}));
    EXPECT_TRUE(LiveReload::sceneFiles(dir.path(), "../S").empty());
}

// In the game, a reload restarts the level with the edited content and keeps the progress and
// the settings assets as they were loaded at launch.
TEST_F(AppLiveReloadGame, ReloadRestartsTheLevelAndKeepsProgressAndSettings) {
    const fs::path assets = dataDir() / "assets";
    fs::copy(VELMORA_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::unique_ptr<LiveReload> live;
    prepare = [&](Runtime& rt) {
        rt.assets().setRoot(assets.string());
        live = std::make_unique<LiveReload>(rt);
    };
    test::Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    g.manager()->addCoins(40);
    const std::string progress = g.stored();
    const size_t starts = g.analytics().progressionEvents().size();

    // Read before the file is overwritten below, since this is the list the loaded settings must
    // still hold at the end.
    const std::vector<std::string> launchList = Json::parse(
        test::readFile(assets / "Resources/SceneLoader/SceneLoaderSettings.json"))["fields"]["levelScenes"];
    Json level = Json::parse(test::readFile(assets / "Scenes/Level 1.json"));
    level["objects"].push_back({{"id", "marker"}, {"name", "Marker"}});
    test::writeFile(assets / "Scenes/Level 1.json", level.dump(2));
    // Were the settings read again on reload, levelScenes would come back as Level 2 alone.
    test::writeFile(assets / "Resources/SceneLoader/SceneLoaderSettings.json",
                    R"({"type": "SceneLoaderSettings", "fields": {"fakeLevelNumber": 5, "levelScenes": ["Level 2"]}})");
    live->poll(100.0);
    g.step(2);
    EXPECT_EQ(g.scene(), "Level 1");
    EXPECT_TRUE(g.find("Marker")) << "the edited level is playing";
    EXPECT_EQ(g.stored(), progress);
    EXPECT_EQ(g.manager()->getCoins(), 40);
    EXPECT_EQ(g.analytics().progressionEvents().size(), starts + 1) << "the level started again";
    auto settings = g.rt->assets().loadSettings<RoruzaVIRovudarodizor::Core::SceneLoaderSettings>(
        RoruzaVIRovudarodizor::Core::LevelLoader::SETTINGS_PATH);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->levelScenes, launchList);
    live.reset();
}
