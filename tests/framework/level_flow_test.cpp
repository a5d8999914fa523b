/*
 * Drives the level flow of the game manager from the first scene to the next levels, with small
 * scenes built in code. A scene load goes through the builder into the fixture's `scenes` map;
 * "Boot" creates the manager, which reads the saved index, asks the loader for a level and
 * connects that level's controller. Tests raise the level's result event, step through the
 * two-second menu wait and check the scene, the stored record and the manager's counters. Settings
 * and any saved record must be in place before boot(), since the manager uses them as it starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "framework/core/GameManager.h"
#include "platform/assets/Assets.h"
#include "platform/core/Scene.h"
#include "support/GameFixture.h"
#include "ui/menu/Menu.h"

using namespace RoruzaVIRovudarodizor;
using RoruzaVIRovudarodizor::Core::LevelController;
using RoruzaVIRovudarodizor::Core::LevelLoader;
using RoruzaVIRovudarodizor::UI::Menu::Menu;
using RoruzaVIRovudarodizor::UI::Menu::MenuController;
using RoruzaVIRovudarodizor::UI::Menu::MenuType;
using velmora::GameObject;
using velmora::Ref;

namespace {

// Adds coins to the framework's record. The base describe() runs first so that levelIndex is part
// of the stored JSON too; without it the saved position would be lost.
struct FlowSave : Save::Save {
    int coins = 0;
    static void describe(velmora::Fields<FlowSave>& f) {
        Save::describe(f);
        f("coins", &FlowSave::coins);
    }
};

// The tests write and read the store under this key directly, so it must be the one the controller
// is built with.
constexpr const char* SAVE_KEY = "FlowSaves";

class FlowSaveController : public Save::SaveController<FlowSave> {
public:
    FlowSaveController() : SaveController(SAVE_KEY) {}
};

struct FlowLevel : LevelController {
    int plays = 0;
    void StartPlay() override { ++plays; }
};

// A small manager over the test record; it counts what the framework calls.
class FlowManager : public Core::GameManager<FlowSave> {
public:
    // Empty when no manager is registered, so a test should check it before going through
    // manager(), which dereferences it.
    static Ref<FlowManager> instance() { return velmora::refCast<FlowManager>(registeredInstance()); }
    LevelLoader* loader() const { return _levelLoader.get(); }
    Ref<LevelController> levelController() const { return _levelController; }
    int saveControllers = 0, createdLevels = 0, levelLoads = 0;

protected:
    std::unique_ptr<Save::SaveController<FlowSave>> CreateSaveController() override {
        ++saveControllers;
        return std::make_unique<FlowSaveController>();
    }
    // The framework calls this when a loaded scene brings no LevelController of its own. The
    // object is made in the scene that is active then, and so goes away with it.
    Ref<LevelController> CreateLevelController() override {
        ++createdLevels;
        return velmora::Runtime::current().createObject("Made level").addComponent<FlowLevel>();
    }
    // The base handler runs first, so by the time the count goes up the level of this load is
    // already connected.
    void OnLevelSceneLoaded() override {
        GameManager::OnLevelSceneLoaded();
        ++levelLoads;
    }
};

// Maps scene names to functions that fill them. The builder looks the name up at load time, so a
// test can replace an entry after construction and before the load; an unknown name fails with an
// error text.
class LevelFlowTest : public velmora::test::GameTest {
protected:
    LevelFlowTest() {
        rt.registry().addComponent<FlowManager>("FlowManager");
        rt.registry().addComponent<FlowLevel>("FlowLevel");
        rt.setSceneBuilder([this](const std::string& name, velmora::Scene& scene, std::string& error) {
            auto it = scenes.find(name);
            if (it == scenes.end()) {
                error = "no scene named '" + name + "'";
                return false;
            }
            it->second(scene);
            return true;
        });
        scenes["Boot"] = [this](velmora::Scene& s) {
            GameObject& m = rt.createObject("Manager", &s);
            m.addComponent<FlowManager>();
            addMenus(s, m);
        };
        for (const char* level : {"L0", "L1", "L2"})
            scenes[level] = [this](velmora::Scene& s) { rt.createObject("Level", &s).addComponent<FlowLevel>(); };
        // Has no level controller, which makes the manager create one.
        scenes["Bare"] = [](velmora::Scene&) {};
    }

    // WIN and FAIL menus under the manager, so they travel with it.
    void addMenus(velmora::Scene& s, GameObject& parent) {
        GameObject& registry = rt.createObject("Menus", &s);
        registry.transform().setParent(&parent.transform(), false);
        auto c = registry.addComponent<MenuController>();
        for (MenuType t : {MenuType::WIN, MenuType::FAIL}) {
            GameObject& o = rt.createObject(UI::Menu::menuTypeName(t), &s);
            o.transform().setParent(&registry.transform(), false);
            // Menus start hidden, so a shown menu proves that the manager opened it.
            o.setActive(false);
            c->menuData.push_back({t, o.addComponent<Menu>()});
        }
    }

    // Registers the settings asset the loader reads. levelScenesJson is pasted in as it is, so it
    // must be the text of a JSON array. A test that leaves this call out runs with the asset
    // absent.
    void settings(const std::string& levelScenesJson, int fakeLevelNumber = 99) {
        rt.assets().addResourceText(LevelLoader::SETTINGS_PATH,
                                    R"({"type":"SceneLoaderSettings","fields":{"fakeLevelNumber":)" +
                                        std::to_string(fakeLevelNumber) + R"(,"levelScenes":)" + levelScenesJson +
                                        "}}");
    }

    // Loads the first scene and runs until the first level scene is in place.
    void boot() {
        rt.loadScene("Boot");
        // The first step puts Boot in place and creates the manager, which requests its level; the
        // second step carries out that request.
        step(2);
    }

    std::string scene() { return rt.activeScene().name(); }
    FlowManager& manager() { return *FlowManager::instance(); }
    // Raises the result event of the level now connected, as a level does when it ends.
    void finish(bool won) { manager().levelController()->OnLevelComplete.invoke(won); }
    // Parses the stored text instead of asking the manager, so it shows what was really written
    // and not what is in memory.
    int savedLevelIndex() { return velmora::Json::parse(rt.store().getString(SAVE_KEY))["levelIndex"].get<int>(); }
    bool menuShown(MenuType t) { return MenuController::instance()->GetMenuByType(t)->gameObject().activeSelf(); }

    std::map<std::string, std::function<void(velmora::Scene&)>> scenes;
};

TEST_F(LevelFlowTest, BootLoadsTheSavedLevelAndConnectsItsController) {
    // The scene is the saved index modulo the list length, while the number shown is the index
    // plus one without wrapping: 5 gives 5 % 3 = 2, so "L2" and number 6; 7 gives "L1" and number
    // 8. An index of -1 stands for a first launch with no record.
    struct Case {
        int savedIndex;
        const char* scene;
        int number;
    };
    for (Case c : {Case{-1, "L0", 1}, Case{0, "L0", 1}, Case{5, "L2", 6}, Case{7, "L1", 8}}) {
        SCOPED_TRACE(c.savedIndex);
        // Each case starts afresh: the runtime is reset and the old record deleted before the new
        // one and the settings go in, so no manager or saved index of the previous case leaks into
        // the next.
        rt.reset();
        rt.store().deleteKey(SAVE_KEY);
        if (c.savedIndex >= 0)
            rt.store().setString(SAVE_KEY, R"({"levelIndex":)" + std::to_string(c.savedIndex) + R"(,"coins":0})");
        settings(R"(["L0","L1","L2"])");
        rt.loadScene("Boot");
        // Stepping once at a time separates the load of Boot from that of the level, which is the
        // first one the manager hears about.
        step();
        ASSERT_TRUE(FlowManager::instance());
        EXPECT_EQ(manager().levelLoads, 0) << "the first scene's own load reaches no one";
        step();
        EXPECT_EQ(scene(), c.scene);
        EXPECT_EQ(manager().loader()->CurrentLevelNumber(), c.number);
        EXPECT_EQ(manager().levelLoads, 1);
        EXPECT_EQ(manager().createdLevels, 0);
        EXPECT_EQ(manager().levelController(), rt.findObjectOfType<FlowLevel>());
        EXPECT_EQ(savedLevelIndex(), std::max(c.savedIndex, 0)) << "a fresh record is stored at once";
    }
}

TEST_F(LevelFlowTest, LoaderReadsTheIndexOnlyWhenItLoads) {
    settings(R"(["L0","L1","L2"])");
    int index = 5, advances = 0;
    // The loader is given its index through two callbacks and needs no manager here. The first
    // reads the index, the second moves it on.
    LevelLoader loader([&] { return index; }, [&] { ++index, ++advances; });
    // The index is 5 already, so a loader that read it on construction would report 6 here.
    EXPECT_EQ(loader.CurrentLevelNumber(), 1) << "before the first load";
    loader.LoadCurrentScene();
    EXPECT_EQ(loader.CurrentLevelNumber(), 6);
    // Both loads are requested before a step, 5 % 3 = 2 ("L2") and then 6 % 3 = 0 ("L0"), so just
    // the second may take effect.
    loader.LoadNextScene();
    EXPECT_EQ(advances, 1);
    EXPECT_EQ(loader.CurrentLevelNumber(), 7);
    step();
    EXPECT_EQ(scene(), "L0") << "the last request wins: index 6 of 3 scenes";
}

// The wait of 2 s lasts 120 steps. Step 119 is still inside it, step 120 advances and saves the
// index, and step 121 puts the new scene in place. Index 2 becomes 3, and 3 % 3 = 0 leads back to
// "L0" with level number 4.
TEST_F(LevelFlowTest, WinShowsMenuWaitsTwoSecondsAndLoadsTheNextLevelWrappingAround) {
    rt.store().setString(SAVE_KEY, R"({"levelIndex":2,"coins":0})");
    settings(R"(["L0","L1","L2"])");
    boot();
    ASSERT_EQ(scene(), "L2");
    finish(true);
    EXPECT_TRUE(menuShown(MenuType::WIN));
    step(119);
    EXPECT_EQ(scene(), "L2");
    EXPECT_EQ(savedLevelIndex(), 2);
    step(1);
    EXPECT_EQ(savedLevelIndex(), 3) << "advanced and saved when the wait ends";
    step(1);
    EXPECT_EQ(scene(), "L0") << "the list wraps around";
    EXPECT_EQ(manager().loader()->CurrentLevelNumber(), 4);
    EXPECT_EQ(manager().levelLoads, 2);
}

// The same scene name is loaded again, so the name can't tell whether a reload took place; the
// expired controller reference and the second load count do.
TEST_F(LevelFlowTest, FailReloadsTheSameLevelWithoutAdvancing) {
    settings(R"(["L0","L1"])");
    boot();
    Ref<LevelController> first = manager().levelController();
    finish(false);
    EXPECT_TRUE(menuShown(MenuType::FAIL));
    EXPECT_FALSE(menuShown(MenuType::WIN));
    step(120);
    EXPECT_TRUE(first) << "the level stays for the 2 s of the fail menu";
    EXPECT_EQ(manager().levelLoads, 1);
    step(1);
    EXPECT_EQ(scene(), "L0");
    EXPECT_FALSE(first) << "the level scene was replaced";
    EXPECT_EQ(manager().levelLoads, 2);
    EXPECT_TRUE(manager().levelController());
    EXPECT_EQ(savedLevelIndex(), 0);
    EXPECT_EQ(manager().loader()->CurrentLevelNumber(), 1);
}

// The first result is taken and later ones for the same level are ignored. Otherwise the second
// win would advance the index twice and the fail would open its menu over the win menu.
TEST_F(LevelFlowTest, OnlyTheFirstResultOfALevelCounts) {
    settings(R"(["L0","L1","L2"])");
    boot();
    Ref<LevelController> level = manager().levelController();
    level->OnLevelComplete.invoke(true);
    level->OnLevelComplete.invoke(true);
    level->OnLevelComplete.invoke(false);
    EXPECT_FALSE(menuShown(MenuType::FAIL));
    step(125);
    EXPECT_EQ(scene(), "L1");
    EXPECT_EQ(savedLevelIndex(), 1) << "one advance only";
    // Long enough for another full wait of 120 steps to run out, so a result that was merely
    // queued behind the first would show up as a further load.
    step(200);
    EXPECT_EQ(scene(), "L1");
    EXPECT_EQ(manager().levelLoads, 2);
}

TEST_F(LevelFlowTest, SceneWithoutLevelControllerGetsOneMadeInIt) {
    settings(R"(["Bare"])");
    boot();
    EXPECT_EQ(manager().createdLevels, 1);
    Ref<LevelController> made = manager().levelController();
    ASSERT_TRUE(made);
    // Lying in the active scene rather than the persistent one is what lets the made controller be
    // destroyed at the next load.
    EXPECT_EQ(made->gameObject().scene(), &rt.activeScene());
    finish(false);
    // 120 steps of waiting and one for the load, with one to spare; the reloaded scene is bare
    // again, so a second controller is made.
    step(122);
    EXPECT_FALSE(made) << "destroyed with its scene";
    EXPECT_EQ(manager().createdLevels, 2);
}

TEST_F(LevelFlowTest, ListEditedAtRunTimeChangesTheNextPosition) {
    rt.store().setString(SAVE_KEY, R"({"levelIndex":1,"coins":0})");
    settings(R"(["L0","L1","L2"])");
    boot();
    ASSERT_EQ(scene(), "L1");
    // This is the settings object the loader itself uses, so an edit here is seen at its next
    // load.
    Ref<Core::SceneLoaderSettings> shared = manager().loader()->sceneLoaderSettings();
    shared->levelScenes.erase(shared->levelScenes.begin());   // ["L1", "L2"]
    finish(true);
    step(122);
    // The win moves the index from 1 to 2, and 2 % 2 = 0 picks the first entry of the shortened
    // list, which is "L1" again. With the old count it would have been "L2".
    EXPECT_EQ(scene(), "L1") << "index 2 modulo the new count of 2";
}

// With no scenes there is no count to take the index modulo of, so the loader has to warn and
// return before the division.
TEST_F(LevelFlowTest, EmptyListWarnsTwiceAndStaysPut) {
    settings("[]");
    boot();
    EXPECT_EQ(scene(), "Boot");
    ASSERT_EQ(warnings("List of level scenes is empty!!"), 1);
    ASSERT_EQ(warnings("Add scenes to Resources/SceneLoader/SceneLoaderSettings"), 1);
    const auto& entries = rt.log().entries();
    auto first = std::ranges::find_if(entries, [](auto& e) { return e.text == "List of level scenes is empty!!"; });
    // The warnings counted above guarantee that the first message was found, so stepping one past
    // it is valid; this check makes sure there is an entry to read.
    ASSERT_NE(first + 1, entries.end());
    EXPECT_EQ((first + 1)->text, "Add scenes to Resources/SceneLoader/SceneLoaderSettings");
}

// settings() is deliberately not called. The manager has to give up before it registers itself or
// becomes persistent, or a half-built one would stay reachable through later scenes.
TEST_F(LevelFlowTest, MissingSettingsStopsTheManagerWithTheMessage) {
    boot();
    EXPECT_EQ(errors("SceneLoaderSettings asset must be present in Resources folder!!!"), 1);
    EXPECT_FALSE(FlowManager::instance()) << "not registered";
    GameObject* m = rt.find("Manager");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->scene(), &rt.persistentScene()) << "not made persistent";
    // Further steps show that no level load was left pending.
    step(10);
    EXPECT_EQ(scene(), "Boot");
}

TEST_F(LevelFlowTest, SecondManagerIsDestroyedAtCreation) {
    settings(R"(["L0","L1"])");
    // Puts a second manager next to the first in the same scene, which checks the duplicate at
    // start-up; the "L1" entry below checks one that arrives with a later scene.
    scenes["Boot"] = [this](velmora::Scene& s) {
        GameObject& m = rt.createObject("Manager", &s);
        m.addComponent<FlowManager>();
        addMenus(s, m);
        rt.createObject("Second manager", &s).addComponent<FlowManager>();
    };
    scenes["L1"] = [this](velmora::Scene& s) {
        rt.createObject("Level", &s).addComponent<FlowLevel>();
        rt.createObject("Late manager", &s).addComponent<FlowManager>();
    };
    boot();
    EXPECT_EQ(rt.find("Second manager"), nullptr);
    EXPECT_EQ(rt.findObjectsOfType<FlowManager>().size(), 1u);
    EXPECT_EQ(manager().saveControllers, 1);
    finish(true);
    step(122);
    EXPECT_EQ(scene(), "L1");
    EXPECT_EQ(rt.find("Late manager"), nullptr);
    EXPECT_EQ(manager().gameObject().name(), "Manager");
    // One count each for "L0" and "L1"; a second subscriber to scene loads could have raised it
    // further.
    EXPECT_EQ(manager().levelLoads, 2) << "one loader follows the scene loads";
}

// The saved index 4 would also lead to "L1" (4 % 3 = 1), so the scene name alone proves nothing at
// first. The fake number 42 and staying in "L1" after a win, where normal play would go on to 5 %
// 3 = 2 ("L2"), show that the switch is at work.
TEST_F(LevelFlowTest, TestSceneSwitchPlaysOneSceneAndReportsTheFakeNumber) {
    rt.store().setString(SAVE_KEY, R"({"levelIndex":4,"coins":0})");
    settings(R"(["L0","L1","L2"])", 42);
    // Set before boot(), because the manager requests its first level while Boot starts.
    LevelLoader::EnableTestScene(rt, 1);
    boot();
    EXPECT_TRUE(manager().loader()->LoadTestScene());
    EXPECT_EQ(scene(), "L1");
    EXPECT_EQ(manager().loader()->CurrentLevelNumber(), 42);
    finish(true);
    step(122);
    EXPECT_EQ(scene(), "L1");
    EXPECT_EQ(savedLevelIndex(), 4) << "the saved index is not advanced";
}

// A test index is not wrapped like the saved one: with three scenes 0 to 2 are valid, and 3 is
// reported instead of quietly becoming 0.
TEST_F(LevelFlowTest, TestSceneIndexOutsideTheListIsAClearError) {
    settings(R"(["L0","L1","L2"])");
    LevelLoader::EnableTestScene(rt, 3);
    boot();
    EXPECT_EQ(scene(), "Boot");
    EXPECT_EQ(errors("Test scene index 3 is outside the 3 level scenes"), 1);
}

TEST_F(LevelFlowTest, TestSceneSwitchIsOffInNormalPlay) {
    settings(R"(["L0"])");
    boot();
    EXPECT_FALSE(manager().loader()->LoadTestScene());
}

}  // namespace

namespace {

TEST_F(LevelFlowTest, MissingResultMenuIsReportedAndTheNextLevelStillLoads) {
    settings(R"(["L0","L1"])");
    // Boot without addMenus(), so there is no WIN menu to open; the wait and the load after it
    // must not depend on one.
    scenes["Boot"] = [this](velmora::Scene& s) { rt.createObject("Manager", &s).addComponent<FlowManager>(); };
    boot();
    finish(true);
    step(122);
    EXPECT_EQ(warnings("No WIN menu is registered"), 1);
    EXPECT_EQ(scene(), "L1");
}

}  // namespace
