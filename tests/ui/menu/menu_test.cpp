/*
 * Checks a registry that maps menu kinds to menus, hides them together and is reachable through
 * one static instance. Its list is read when it wakes up, so the fixture fills the list inside a
 * batch and lets the registry wake when the batch ends. The tests cover lookups, empty and
 * repeated entries, a second registry beside a living one, and replacement after a scene change.
 */
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "ui/menu/Menu.h"

using namespace RoruzaVIRovudarodizor::UI::Menu;
using velmora::GameObject;
using velmora::Ref;

namespace {

class MenuRegistryTest : public velmora::test::GameTest {
protected:
    Ref<Menu> menu(const std::string& name) { return object(name).addComponent<Menu>(); }

    // A registry whose list is set before it wakes up, as a scene file would.
    Ref<MenuController> registry(std::vector<MenuData> data, const std::string& name = "Menus") {
        // The batch holds back the wake-up until endBatch. Without it the component would wake
        // inside addComponent, with an empty list. The returned Ref can already be empty, if the
        // registry destroyed itself on waking.
        rt.beginBatch();
        GameObject& o = object(name);
        Ref<MenuController> c = o.addComponent<MenuController>();
        c->menuData = std::move(data);
        rt.endBatch();
        return c;
    }
};

TEST_F(MenuRegistryTest, MapsKindsAndShowsHidesAndClosesAll) {
    Ref<Menu> win = menu("Win"), fail = menu("Fail"), loading = menu("Loading");
    Ref<MenuController> c = registry({{MenuType::WIN, win}, {MenuType::FAIL, fail}, {MenuType::LOADING, loading}});

    EXPECT_EQ(MenuController::instance(), c);
    EXPECT_EQ(c->GetMenuByType(MenuType::FAIL), fail);
    // PAUSE has no entry in the list, and the lookup answers with an empty Ref.
    EXPECT_FALSE(c->GetMenuByType(MenuType::PAUSE));

    c->CloseAll();
    for (auto& m : {win, fail, loading}) EXPECT_FALSE(m->gameObject().activeSelf()) << m->name();
    c->GetMenuByType(MenuType::WIN)->Show();
    EXPECT_TRUE(win->gameObject().activeInHierarchy());
    EXPECT_FALSE(fail->gameObject().activeSelf());
    c->CloseAll();
    c->CloseAll();  // hiding what is hidden changes nothing
    EXPECT_FALSE(win->gameObject().activeSelf());
    EXPECT_EQ(warnings(), 0);
}

TEST_F(MenuRegistryTest, EmptyListGivesEmptyRegistry) {
    Ref<MenuController> c = registry({});
    for (MenuType t : {MenuType::WIN, MenuType::FAIL, MenuType::PAUSE, MenuType::LOADING})
        EXPECT_FALSE(c->GetMenuByType(t));
    c->CloseAll();
    EXPECT_EQ(MenuController::instance(), c);
}

TEST_F(MenuRegistryTest, DuplicateKindKeepsFirstAndMissingMenuIsSkippedWithWarnings) {
    Ref<Menu> first = menu("First"), second = menu("Second");
    // Entries are numbered from 0 in the warnings, so the empty FAIL entry is 1 and the repeated
    // WIN is 2.
    Ref<MenuController> c = registry({{MenuType::WIN, first}, {MenuType::FAIL, {}}, {MenuType::WIN, second}});

    EXPECT_EQ(c->GetMenuByType(MenuType::WIN), first);
    EXPECT_FALSE(c->GetMenuByType(MenuType::FAIL));
    EXPECT_EQ(warnings("entry 1 (FAIL) names no menu"), 1);
    EXPECT_EQ(warnings("entry 2 (WIN) repeats a kind"), 1);
    c->CloseAll();
    EXPECT_TRUE(second->gameObject().activeSelf()) << "a skipped entry is not part of the registry";
}

TEST_F(MenuRegistryTest, SecondRegistryWhileFirstLivesDestroysItself) {
    Ref<Menu> win = menu("Win"), other = menu("Other");
    Ref<MenuController> first = registry({{MenuType::WIN, win}});
    Ref<MenuController> second = registry({{MenuType::WIN, other}}, "Menus 2");

    // The newcomer gives way, and the Ref to it is already empty when the helper returns.
    EXPECT_FALSE(second);
    EXPECT_EQ(MenuController::instance(), first);
    EXPECT_EQ(first->GetMenuByType(MenuType::WIN), win);
}

TEST_F(MenuRegistryTest, RegistryOfANewSceneReplacesOneDestroyedWithItsScene) {
    // Accepts any scene name and builds nothing, so the load succeeds and leaves an empty scene.
    rt.setSceneBuilder([](const std::string&, velmora::Scene&, std::string&) { return true; });
    Ref<MenuController> first = registry({});
    rt.loadScene("Next");
    // The scene change takes effect during this frame, and the first registry goes with its scene.
    step();
    EXPECT_FALSE(MenuController::instance()) << "a registry destroyed with its scene counts as none";

    Ref<Menu> win = menu("Win");
    Ref<MenuController> second = registry({{MenuType::WIN, win}});
    EXPECT_EQ(MenuController::instance(), second);
    EXPECT_EQ(second->GetMenuByType(MenuType::WIN), win);
}

TEST_F(MenuRegistryTest, SceneFieldsAcceptKindNames) {
    const velmora::TypeInfo* info = rt.registry().find("MenuController");
    ASSERT_NE(info, nullptr);
    Ref<Menu> win = menu("Win");
    // Keeps the registry asleep until the list has been read, just as the helper above does.
    rt.beginBatch();
    Ref<MenuController> c = object("Menus").addComponent<MenuController>();
    velmora::ReadContext ctx;
    // Ignores the id it is given, so the number 1 in the JSON leads to the Win menu.
    ctx.findObject = [&](const velmora::Json&, std::string&) -> GameObject* { return &win->gameObject(); };
    info->field("menuData")->read(*c, velmora::Json::parse(R"([{"type":"LOADING","menuObject":1}])"), ctx);
    EXPECT_THROW(info->field("menuData")->read(*c, velmora::Json::parse(R"([{"type":"WINNER"}])"), ctx),
                 velmora::FieldError);
    rt.endBatch();
    // The rejected read of WINNER did not take away the LOADING entry read before it.
    EXPECT_EQ(c->GetMenuByType(MenuType::LOADING), win);
}

}  // namespace
