/*
 * Checks what prefabs and settings assets turn into once loaded. For prefabs the question is where
 * references lead: inside the same instance, to the scene around it, or, after a run-time copy, to
 * the copy's own parts. The tests therefore compare addresses of objects and not just names. For
 * settings assets the question is sharing: one path gives one object to all who ask, until the
 * store is cleared. Both halves also check that failures return nothing, give a reason and leave
 * no partial objects.
 */
#include <gmock/gmock.h>

#include "platform/assets/AssetTypes.h"
#include "support/SceneFixture.h"

namespace velmora::test {
namespace {

using assets::Everything;
using assets::OtherSettings;
using assets::Probe;
using assets::TestSettings;
using ::testing::HasSubstr;

// A coin whose pointer refers inside itself; the body is a child.
const char* COIN = R"({"objects": [
    {"id": "coin", "name": "Coin", "position": [0, 1, 0],
     "components": [{"type": "Everything", "fields": {"i": 1, "go": "body"}}]},
    {"id": "body", "name": "Body", "parent": "coin", "components": [{"type": "Probe", "fields": {"target": "coin"}}]}
]})";

// Adds the coin as text in memory, so these tests need no files. Its root points down to the body
// and the body points back up, which gives two references that must be set anew for each instance.
class PrefabTest : public SceneTest {
protected:
    PrefabTest() {
        assets::registerAssetTestTypes(rt.registry());
        rt.assets().addPrefabText("Coin", COIN);
    }
};

// Two instances of one prefab: c1 changes only its position, c2 changes its name, fields and
// child. An override is keyed by the id inside the prefab, while the values in it may use ids of
// the scene, such as "track".
TEST_F(PrefabTest, InstancesInASceneAreSeparateAndTakeOverrides) {
    ASSERT_TRUE(loadSceneJson("Coins", R"({"objects": [
        {"id": "track", "name": "Track"},
        {"id": "c1", "prefab": "Coin", "parent": "track", "position": [0, 0, 5]},
        {"id": "c2", "prefab": "Coin", "name": "Gold", "parent": "track", "overrides": {
            "coin": {"components": {"Everything": {"fields": {"i": 9, "tr": "track"}}}},
            "body": {"active": false, "scale": [3, 3, 3]}}},
        {"id": "watcher", "name": "Watcher", "components": [{"type": "Everything", "fields": {"go": "c2/body"}}]}
    ]})"))
        << loadError();
    Transform& track = rt.find("Track")->transform();
    ASSERT_EQ(track.childCount(), 2);
    // The instances are told apart by their place under the track, which follows their order in
    // the file.
    GameObject& c1 = track.child(0).gameObject();
    GameObject& c2 = track.child(1).gameObject();
    EXPECT_EQ(c1.name(), "Coin");
    EXPECT_EQ(c2.name(), "Gold");
    EXPECT_FLOAT_EQ(c1.transform().localPosition().z, 5);
    // The position is replaced as a whole and not added: the prefab's [0, 1, 0] and the instance's
    // [0, 0, 5] give y = 0, not 1.
    EXPECT_FLOAT_EQ(c1.transform().localPosition().y, 0) << "the instance's placement replaces the prefab root's";
    EXPECT_FLOAT_EQ(c2.transform().localPosition().y, 1) << "without one the prefab root's stays";

    auto e1 = c1.getComponent<Everything>();
    auto e2 = c2.getComponent<Everything>();
    EXPECT_EQ(e1->i, 1);
    // Both instances come from the same text "go": "body", so the pointers must differ although
    // the id is the same.
    EXPECT_EQ(e1->go.get(), &c1.transform().child(0).gameObject()) << "references stay inside each instance";
    EXPECT_EQ(e2->go.get(), &c2.transform().child(0).gameObject());
    EXPECT_EQ(e2->i, 9);
    EXPECT_EQ(e2->tr.get(), &track) << "an override refers to the scene's ids";
    GameObject& body2 = c2.transform().child(0).gameObject();
    EXPECT_FALSE(body2.activeSelf());
    EXPECT_FLOAT_EQ(body2.transform().localScale().x, 3);
    // The path "c2/body" reaches into an instance from outside: first the id in the scene, then
    // the id within the prefab.
    EXPECT_EQ(rt.find("Watcher")->getComponent<Everything>()->go.get(), &body2);
}

// Ids grow by one segment per level. Within "Pair" the body is "right/body"; the scene, which
// placed the pair as "p", has to write "p/left/body". An override on "p" starts inside the pair,
// so it leaves out the "p".
TEST_F(PrefabTest, PrefabsNest) {
    rt.assets().addPrefabText("Pair", R"({"objects": [
        {"id": "pair", "name": "Pair"},
        {"id": "left", "prefab": "Coin", "parent": "pair", "overrides": {"coin": {"name": "Left"}}},
        {"id": "right", "prefab": "Coin", "parent": "pair", "overrides": {"coin": {"name": "Right"}}}
    ]})");
    ASSERT_TRUE(loadSceneJson("Nest", R"({"objects": [
        {"id": "p", "prefab": "Pair", "overrides": {"right/body": {"name": "RightBody"}}},
        {"id": "w", "name": "W", "components": [{"type": "Everything", "fields": {"go": "p/left/body"}}]}
    ]})"))
        << loadError();
    // The coin roots were renamed by the overrides within "Pair", so finding "Right" shows that
    // the inner overrides survive when the scene adds its own on top.
    GameObject* right = rt.find("Right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->transform().child(0).gameObject().name(), "RightBody");
    EXPECT_EQ(rt.find("W")->getComponent<Everything>()->go.get(), &rt.find("Left")->transform().child(0).gameObject());
}

// The same building of instances, but into a running scene and without a scene file. With a parent
// the copy hangs below it and keeps the prefab's local position; without one it becomes a root
// object.
TEST_F(PrefabTest, InstantiatePrefabAtRunTime) {
    GameObject& parent = object("Holder");
    rt.log().clear();
    GameObject* coin = rt.assets().instantiatePrefab("Coin", &parent.transform());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(&coin->transform().parent()->gameObject(), &parent);
    EXPECT_FLOAT_EQ(coin->transform().localPosition().y, 1);
    // The body's hook could name its target only because hooks ran after the whole copy was built
    // and linked. Waking objects one by one while building could log "target=none".
    EXPECT_TRUE(logged("awake Body target=Coin")) << "woken once complete, references set";
    GameObject* second = rt.assets().instantiatePrefab("Coin");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform().parent(), nullptr);
    // The first coin is still alive, so this also shows that the second one did not link to the
    // first one's body.
    EXPECT_EQ(second->getComponent<Everything>()->go.get(), &second->transform().child(0).gameObject());
}

// The fault sits in the child's reference, so the root and its valid Probe may already exist when
// it is found. They must neither wake nor stay in the scene.
TEST_F(PrefabTest, FailedRunTimeInstanceLeavesNothingBehind) {
    rt.assets().addPrefabText("Broken", R"({"objects": [
        {"id": "root", "name": "BrokenRoot", "components": [{"type": "Probe"}]},
        {"id": "kid", "name": "Kid", "parent": "root", "components": [{"type": "Probe", "fields": {"target": "ghost"}}]}
    ]})");
    rt.log().clear();
    // Counted before the attempt and compared straight after it, without a step in between: the
    // failed copy must not be counted even for the rest of the frame.
    int before = rt.activeScene().objectCount();
    EXPECT_EQ(rt.assets().instantiatePrefab("Broken"), nullptr);
    EXPECT_THAT(rt.assets().lastError(), HasSubstr("no object with id 'ghost'"));
    EXPECT_EQ(errors("prefab 'Broken' could not be instantiated"), 1);
    EXPECT_FALSE(logged("awake")) << "no hook runs on a half-built copy";
    EXPECT_EQ(rt.activeScene().objectCount(), before);
    step();
    // A refused name and a missing prefab fail in the same way, with null and a reason. lastError
    // holds the latest reason, so it has to be read before the next call.
    EXPECT_EQ(rt.assets().instantiatePrefab("../Coin"), nullptr);
    EXPECT_THAT(rt.assets().lastError(), HasSubstr("is refused"));
    EXPECT_EQ(rt.assets().instantiatePrefab("Nowhere"), nullptr);
    EXPECT_THAT(rt.assets().lastError(), HasSubstr("no prefab 'Nowhere'"));
}

// Copies a live object instead of building from text, so there are no ids to go by. References to
// parts of the copied tree must move to the matching parts of the copy, and those to objects
// outside must stay as they are.
TEST_F(PrefabTest, RuntimeCopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    ASSERT_TRUE(loadSceneJson("Copy", R"({"objects": [
        {"id": "outside", "name": "Outside"},
        {"id": "c", "prefab": "Coin", "overrides": {"coin": {"components": {"Everything": {"fields": {
            "tr": "outside", "probe": "c/body", "gos": ["c/body", "outside"]}}}}}}
    ]})"))
        << loadError();
    // Looked up before the copy is made, while just one object has this name.
    GameObject* original = rt.find("Coin");
    GameObject& copy = rt.instantiate(*original);
    GameObject& copyBody = copy.transform().child(0).gameObject();
    auto e = copy.getComponent<Everything>();
    EXPECT_EQ(e->go.get(), &copyBody);
    // References to components are moved as well as those to objects: this one must be the Probe
    // on the copied body, not the original's.
    EXPECT_EQ(e->probe.get(), copyBody.getComponent<Probe>().get());
    EXPECT_EQ(e->tr.get(), &rt.find("Outside")->transform());
    // A list may mix both kinds. Its entries are treated one by one and keep their order: the
    // first moves to the copy's body, the second still means "Outside".
    ASSERT_EQ(e->gos.size(), 2u);
    EXPECT_EQ(e->gos[0].get(), &copyBody);
    EXPECT_EQ(e->gos[1].get(), rt.find("Outside"));
    // The upward reference, from the child back to the copied root, so both directions inside the
    // tree are covered.
    EXPECT_EQ(copyBody.getComponent<Probe>()->target.get(), &copy);
}

// Adds one settings text whose count of 3 differs from the type's default of 1, so a value read
// from the text can be told from an untouched one.
class SettingsTest : public SceneTest {
protected:
    SettingsTest() {
        assets::registerAssetTestTypes(rt.registry());
        rt.assets().addResourceText("Shop/Prices",
                                    R"({"type": "TestSettings", "fields": {"count": 3, "names": ["a"]}})");
    }
};

// Follows the count through sharing and clearing: 3 from the text, 42 after the edit, 42 again
// through the scene's reference, and 3 once the asset is loaded afresh.
TEST_F(SettingsTest, SharedEditedInMemoryAndFreshAfterClear) {
    auto first = rt.assets().loadSettings<TestSettings>("Shop/Prices");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->resourcePath(), "Shop/Prices");
    // The change is made to the shared object in memory. The scene loaded next must see 42, which
    // it would not if loading parsed the text again.
    first->count = 42;
    ASSERT_TRUE(loadSceneJson("S", R"({"objects": [
        {"id": "e", "name": "E", "components": [{"type": "Everything", "fields": {"settings": "Shop/Prices"}}]}
    ]})"))
        << loadError();
    auto fromScene = rt.find("E")->getComponent<Everything>()->settings;
    EXPECT_EQ(fromScene.get(), first.get());
    EXPECT_EQ(fromScene->count, 42);
    // Clearing destroys the loaded assets, so references held from before turn false. The added
    // text stays, which is why the next load under the same path succeeds.
    rt.assets().clear();
    EXPECT_FALSE(first) << "assets of the last launch are gone";
    auto again = rt.assets().loadSettings<TestSettings>("Shop/Prices");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->count, 3);
}

// The type asked for in the call stands in for the missing "type" key. A scene field can do the
// same, as it too names the type it wants.
TEST_F(SettingsTest, TypeMayBeLeftOutWhenTheCallerNamesIt) {
    rt.assets().addResourceText("Plain", R"({"fields": {"count": 5}})");
    auto s = rt.assets().loadSettings<TestSettings>("Plain");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, 5);
    std::string error;
    // Asked for with just the base type, this text could not say which class to build. It is found
    // because the first load stored the result under the path.
    EXPECT_EQ(rt.assets().loadAsset("Plain", typeid(SettingsAsset), error), s.get()) << "cached under its path";
}

// Separates two kinds of failure. A name that is refused or has no asset returns none with a
// reason but logs nothing, so a caller may simply try a path. An asset that is there but broken or
// of another type also logs one error.
TEST_F(SettingsTest, FaultsReturnNoneWithTheReason) {
    rt.assets().addResourceText("Bad/Json", R"({"type": "TestSettings", "fields": {"count": }})");
    rt.assets().addResourceText("Bad/Field", R"({"type": "TestSettings", "fields": {"cuont": 1}})");
    rt.assets().addResourceText("Bad/Type", R"({"type": "Nonsense"})");
    // wantOther picks the type asked for. It is set just for "Shop/Prices", a sound asset that
    // fails solely because the caller wants a different class.
    struct Case {
        std::string path;
        bool wantOther;
        std::string reason;
        bool logsError;
    };
    const std::vector<Case> cases = {
        {"Missing/Thing", false, "no settings asset 'Missing/Thing'", false},
        {"../Escape", false, "'..' segment", false},
        {"/etc/passwd", false, "absolute path", false},
        {"Bad\\Slash", false, "backslash", false},
        {"", false, "empty", false},
        {"Bad/Json", false, "Bad/Json.json: bad JSON: parse error at line 1, column", true},
        {"Bad/Field", false, "field 'cuont': unknown field", true},
        {"Bad/Type", false, "unknown settings asset type 'Nonsense'", true},
        {"Shop/Prices", true, "is a TestSettings, not a OtherSettings", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case because the error count at the end must cover this load alone.
        rt.log().clear();
        std::string error;
        bool none = c.wantOther ? !rt.assets().loadSettings<OtherSettings>(c.path, &error)
                                : !rt.assets().loadSettings<TestSettings>(c.path, &error);
        EXPECT_TRUE(none);
        EXPECT_THAT(error, HasSubstr(c.reason));
        // The reason reaches the caller in two ways, and both must agree also when nothing was
        // logged.
        EXPECT_EQ(rt.assets().lastError(), error);
        EXPECT_EQ(errors(), c.logsError ? 1 : 0);
    }
}

// A reference from one asset to another loads the second along with the first, and a later request
// for it returns that same object. An asset that names itself is refused, since it would have to
// be finished before its own loading could end.
TEST_F(SettingsTest, AssetsMayNameOtherAssetsButNotThemselves) {
    rt.assets().addResourceText("Chain/A", R"({"type": "ChainSettings", "fields": {"next": "Chain/B"}})");
    rt.assets().addResourceText("Chain/B", R"({"type": "ChainSettings"})");
    rt.assets().addResourceText("Chain/Loop", R"({"type": "ChainSettings", "fields": {"next": "Chain/Loop"}})");
    auto a = rt.assets().loadSettings<assets::ChainSettings>("Chain/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->next.get(), rt.assets().loadSettings<assets::ChainSettings>("Chain/B").get());
    std::string error;
    // The error names the field and the path, so the circle can be found in the texts.
    EXPECT_FALSE(rt.assets().loadSettings<assets::ChainSettings>("Chain/Loop", &error));
    EXPECT_THAT(error, HasSubstr("field 'next': settings asset 'Chain/Loop' refers to itself"));
}

}  // namespace
}  // namespace velmora::test
