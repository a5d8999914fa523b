/*
 * Checks how scene JSON becomes live objects: when a queued load takes effect, in which order
 * components wake, what a scene change destroys, and how fields, id references, parents and
 * placement are read. The tests give scene text or a scene file to the runtime, let it load, then
 * inspect the objects or the log. Probe components write their awake, enable, disable and destroy
 * calls to that log, so the expected line lists are the order of those calls.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetTypes.h"
#include "support/SceneFixture.h"

namespace velmora::test {
namespace {

using assets::Everything;
using assets::Lane;
using assets::Probe;
using assets::TestSettings;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneLoadTest : public SceneTest {
protected:
    // Runs before each test body, so the type names are known by the time scene or resource text
    // uses them.
    SceneLoadTest() { assets::registerAssetTestTypes(rt.registry()); }
};

// Two probes that point at each other: each must see the other at wake-up.
const char* PAIR_SCENE = R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"target": "b"}}]},
    {"id": "b", "name": "B", "components": [{"type": "Probe", "fields": {"target": "a"}}]}
]})";

TEST_F(SceneLoadTest, NewSceneWakesAfterEverythingIsSetThenNotifies) {
    std::vector<std::string> atNotify;
    std::string notifiedScene;
    rt.sceneLoaded.add([&](Scene& s) {
        notifiedScene = s.name();
        // Copied inside the handler, so the list holds only what was logged before sceneLoaded
        // fired; reading the log after step() would not prove that order.
        atNotify = assets::infoLines(rt);
    });
    rt.assets().addSceneText("Level 1", PAIR_SCENE);
    rt.loadScene("Level 1");
    EXPECT_EQ(rt.find("A"), nullptr) << "the load waits for the next tick";
    step();
    EXPECT_EQ(rt.activeScene().name(), "Level 1");
    EXPECT_EQ(notifiedScene, "Level 1");
    // A already names B as its target although B wakes later, so references are linked before the
    // first awake. Each object gets awake and enable together before the next one wakes.
    EXPECT_THAT(atNotify, ElementsAre("awake A target=B", "enable A", "awake B target=A", "enable B"));
}

TEST_F(SceneLoadTest, OldSceneGoesAndPersistentObjectsStay) {
    ASSERT_TRUE(loadSceneJson("Level 1", PAIR_SCENE));
    GameObject& keeper = object("Keeper");
    keeper.addComponent<Probe>();
    rt.dontDestroyOnLoad(keeper);
    Ref<GameObject> a(rt.find("A"));
    // Drops the lines of the first load and of Keeper's own Probe, so the list below covers the
    // second load alone.
    rt.log().clear();

    ASSERT_TRUE(
        loadSceneJson("Level 2", R"({"objects": [{"id": "c", "name": "C", "components": [{"type": "Probe"}]}]})"));
    EXPECT_FALSE(a);
    // The old objects are all gone before C wakes. Keeper carries a Probe too, so the absence of
    // Keeper lines shows that it was neither torn down nor woken again.
    EXPECT_THAT(assets::infoLines(rt),
                ElementsAre("disable A", "destroy A", "disable B", "destroy B", "awake C target=none", "enable C"));
    EXPECT_NE(rt.find("Keeper"), nullptr);
    EXPECT_NE(rt.find("C"), nullptr);
}

TEST_F(SceneLoadTest, ReadsEveryKindOfField) {
    rt.assets().addResourceText("Tests/Numbers", R"({"type": "TestSettings", "fields": {"count": 7}})");
    ASSERT_TRUE(loadSceneJson("Kinds", R"({"objects": [
        {"id": "p", "name": "Probe", "components": [{"type": "Probe"}]},
        {"id": "e", "name": "E", "components": [{"type": "Everything", "fields": {
            "i": -3, "u": 4, "f": 1.5, "b": true, "s": "hello", "v": [1, 2, 3], "c": "#ff8000",
            "lane": "Right", "go": "p", "tr": "p", "probe": "p", "list": [1, 2, 3], "gos": ["p", null, "e"],
            "range": {"min": 0.5, "max": 2}, "settings": "Tests/Numbers"}}]}
    ]})"))
        << loadError();
    GameObject* p = rt.find("Probe");
    auto e = rt.find("E")->getComponent<Everything>();
    EXPECT_EQ(e->i, -3);
    EXPECT_EQ(e->u, 4u);
    EXPECT_FLOAT_EQ(e->f, 1.5f);
    EXPECT_TRUE(e->b);
    EXPECT_EQ(e->s, "hello");
    EXPECT_FLOAT_EQ(e->v.y, 2);
    EXPECT_FLOAT_EQ(e->c.r, 1);
    // The colour #ff8000 is read as hex bytes: 80 is 128, so green is 128 / 255, about 0.502.
    EXPECT_NEAR(e->c.g, 128 / 255.0f, 1e-3);
    EXPECT_EQ(e->lane, Lane::Right);
    // The same id "p" is resolved by the type of the field: the object for go, its transform for
    // tr, its Probe for probe.
    EXPECT_EQ(e->go.get(), p);
    EXPECT_EQ(e->tr.get(), &p->transform());
    EXPECT_EQ(e->probe.get(), p->getComponent<Probe>().get());
    EXPECT_THAT(e->list, ElementsAre(1, 2, 3));
    ASSERT_EQ(e->gos.size(), 3u);
    EXPECT_EQ(e->gos[0].get(), p);
    // A null keeps its slot as an empty reference, so the object's reference to itself stays at
    // index 2.
    EXPECT_FALSE(e->gos[1]);
    EXPECT_EQ(e->gos[2].get(), rt.find("E"));
    EXPECT_FLOAT_EQ(e->range.max, 2);
    ASSERT_TRUE(e->settings);
    EXPECT_EQ(e->settings->count, 7);
}

TEST_F(SceneLoadTest, HierarchyFollowsFileOrderWithLocalPlacement) {
    // The children are listed before their parent and out of order on purpose.
    ASSERT_TRUE(loadSceneJson("Tree", R"({"objects": [
        {"id": "second", "name": "Second", "parent": "track", "position": [0, 0, 2]},
        {"id": "first", "name": "First", "parent": "track", "active": false},
        {"id": "track", "name": "Track", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        {"id": "leaf", "name": "Leaf", "parent": "first", "components": [{"type": "Probe", "enabled": false}]},
        {"id": "off", "name": "Off", "components": [{"type": "Probe", "enabled": false}]}
    ]})"))
        << loadError();
    GameObject* track = rt.find("Track");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->transform().childCount(), 2);
    EXPECT_EQ(track->transform().child(0).gameObject().name(), "Second");
    EXPECT_EQ(track->transform().child(1).gameObject().name(), "First");
    Transform& second = track->transform().child(0);
    EXPECT_FLOAT_EQ(second.localPosition().z, 2);
    // Rotated a quarter turn and doubled: local +Z 2 lands at world +X 4 from the parent.
    EXPECT_NEAR(second.position().x, 14, 1e-4);
    EXPECT_EQ(rt.find("First"), nullptr) << "inactive objects are not found";
    EXPECT_FALSE(track->transform().child(1).gameObject().activeSelf());
    // Leaf's Probe is disabled as well, so Off, with a disabled Probe on an active object, shows
    // that the missing awake comes from the parent.
    EXPECT_FALSE(logged("awake Leaf")) << "nothing wakes under an inactive parent";
    EXPECT_TRUE(logged("awake Off")) << "a disabled component still wakes";
    EXPECT_FALSE(logged("enable Off"));
}

TEST_F(SceneLoadTest, LoadsSceneFilesFromTheAssetRoot) {
    // The process id keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("velmora_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    std::ofstream(dir / "Scenes" / "Level 3.json") << R"({"objects": [{"id": "f", "name": "FromFile"}]})";
    rt.assets().setRoot(dir.string());
    EXPECT_TRUE(loadNamedScene("Level 3")) << loadError();
    EXPECT_NE(rt.find("FromFile"), nullptr);
    // An in-memory text of the same name wins over the file.
    EXPECT_TRUE(loadSceneJson("Level 3", R"({"objects": [{"id": "m", "name": "FromMemory"}]})"));
    EXPECT_NE(rt.find("FromMemory"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora::test
