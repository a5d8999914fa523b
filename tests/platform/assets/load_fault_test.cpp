/*
 * Feeds broken scenes to the loader and checks that each gives one error that leads to the spot,
 * while the scene that was playing goes on. The main test walks a table: a scene text or name goes
 * in, and the parts that the message must contain are compared with the last load error. The
 * fixture registers the types and adds the prefabs and settings texts that the table refers to,
 * some of them broken on purpose. A second, smaller test calls the name check directly, without a
 * runtime.
 */
#include <gmock/gmock.h>

#include "platform/assets/AssetTypes.h"
#include "support/SceneFixture.h"

namespace velmora::test {
namespace {

using assets::Probe;
using ::testing::HasSubstr;

// The table's texts refer to these prefabs and resources by name, so a change to one here can
// change which fault a case meets.
class LoadFaultTest : public SceneTest {
protected:
    LoadFaultTest() {
        assets::registerAssetTestTypes(rt.registry());
        // Placing itself, this prefab would be expanded without end if the loader did not track
        // which prefabs are open.
        rt.assets().addPrefabText("Loop", R"({"objects": [{"id": "l", "prefab": "Loop"}]})");
        // Neither object has a parent, so it is unclear which one would be the instance's root.
        rt.assets().addPrefabText("Twins", R"({"objects": [{"id": "a"}, {"id": "b"}]})");
        rt.assets().addPrefabText("Coin", R"({"objects": [{"id": "coin", "name": "Coin",
            "components": [{"type": "Everything"}]}]})");
        rt.assets().addResourceText("Tests/Other", R"({"type": "OtherSettings"})");
        // The count is a string where a whole number belongs. The fault lies in the asset, yet the
        // error is expected to name the scene's object and field as well as the asset's file.
        rt.assets().addResourceText("Tests/Broken", R"({"type": "TestSettings", "fields": {"count": "many"}})");
    }
};

// One object with one Everything component whose fields are `fields`.
std::string withFields(const std::string& fields) {
    // The second object, "plain", has no components. It is there as a target that exists but lacks
    // the Probe that a reference asks for; the fault must lie in the component, not in the id.
    return R"({"objects": [{"id": "p", "name": "Player", "components": [{"type": "Everything", "fields": )" + fields +
           "}]}, {\"id\": \"plain\"}]}";
}

// The order of the members is the order of the values in the table. The parts are substrings, so
// wording around them may change without breaking a case.
struct Fault {
    std::string label;
    std::string scene;   // the scene's name
    std::string json;    // empty: no text is added
    std::vector<std::string> parts;   // every one must appear in the single error
};

// All cases run against one runtime and one old scene, which also shows that a failed load leaves
// nothing behind that would disturb the next.
TEST_F(LoadFaultTest, EveryFaultIsOneClearErrorAndTheOldSceneStays) {
    const std::string player = "object 'p' (Player), component 'Everything'";
    // Many cases share the scene name "T", since the name is only needed for the message.
    // Positions in lists count from 0, so in [1, "x"] the bad entry is item 1. The name in
    // brackets after an id is the object's own name, or the id if it has none: 'c' (c) where the
    // prefab could not be loaded, 'c' (Coin) where its root already gave the name.
    const std::vector<Fault> faults = {
        {"bad JSON",
         "Broken",
         "{\"objects\": [\n  {\"id\": \"a\",, }\n]}",
         {"assets/Scenes/Broken.json: bad JSON", "line 2, column"}},
        {"not a scene", "Flat", R"([1, 2])", {"Flat.json", "expected an object with \"objects\""}},
        {"missing file", "Nowhere", "", {"no scene 'Nowhere'", "assets/Scenes/Nowhere.json: no such file"}},
        {"dotted name", "../secret", "", {"scene name '../secret' is refused", "'..' segment"}},
        {"folder in name", "a/b", "", {"scene name 'a/b' is refused", "path separator"}},
        {"backslash in name", "a\\b", "", {"is refused", "backslash"}},
        {"unknown component type",
         "T",
         R"({"objects": [{"id": "p", "name": "Player", "components": [{"type": "Jetpack"}]}]})",
         {"T.json: object 'p' (Player), component 'Jetpack': unknown component type 'Jetpack'"}},
        {"asset type as component",
         "T",
         R"({"objects": [{"id": "p", "name": "Player", "components": [{"type": "TestSettings"}]}]})",
         {"object 'p' (Player)", "is a settings asset type, not a component"}},
        {"unknown field",
         "T",
         withFields(R"({"speed": 1})"),
         {player + ", field 'speed': unknown field", "fields of Everything: i, u, f"}},
        {"wrong type", "T", withFields(R"({"f": "fast"})"), {player + ", field 'f': expected a number, got a string"}},
        {"wrong vector", "T", withFields(R"({"v": [1, 2]})"), {player + ", field 'v'"}},
        {"bad list item", "T", withFields(R"({"list": [1, "x"]})"), {player + ", field 'list'", "item 1"}},
        {"unknown enum name",
         "T",
         withFields(R"({"lane": "Up"})"),
         {player + ", field 'lane'", "unknown value \"Up\" (one of Left, Middle, Right)"}},
        {"nested struct", "T", withFields(R"({"range": {"min": true}})"), {player + ", field 'range'", "field 'min'"}},
        {"dangling reference",
         "T",
         withFields(R"({"go": "ghost"})"),
         {player + ", field 'go': no object with id 'ghost' in this file"}},
        {"reference not an id", "T", withFields(R"({"go": 3})"), {player + ", field 'go'", "expected an object id"}},
        {"component missing on target",
         "T",
         withFields(R"({"probe": "plain"})"),
         {player + ", field 'probe'", "has no component of the referenced type"}},
        {"missing settings asset",
         "T",
         withFields(R"({"settings": "Tests/Gone"})"),
         {player + ", field 'settings'", "no settings asset 'Tests/Gone'"}},
        {"settings asset of another type",
         "T",
         withFields(R"({"settings": "Tests/Other"})"),
         {player + ", field 'settings'", "OtherSettings, not a TestSettings"}},
        {"broken settings asset",
         "T",
         withFields(R"({"settings": "Tests/Broken"})"),
         {player + ", field 'settings'", "Tests/Broken.json: TestSettings, field 'count': expected a whole number"}},
        {"missing id", "T", R"({"objects": [{"name": "Nameless"}]})", {"T.json: objects item 0", "\"id\""}},
        {"duplicate id",
         "T",
         R"({"objects": [{"id": "a", "name": "One"}, {"id": "a", "name": "Two"}]})",
         {"object 'a' (Two): duplicate id 'a'"}},
        {"unknown key",
         "T",
         R"({"objects": [{"id": "a", "name": "A", "postion": [0, 0, 0]}]})",
         {"object 'a' (A): unknown key 'postion'"}},
        {"bad transform value",
         "T",
         R"({"objects": [{"id": "a", "name": "A", "scale": "big"}]})",
         {"object 'a' (A), key 'scale'"}},
        {"dangling parent",
         "T",
         R"({"objects": [{"id": "a", "name": "A", "parent": "nobody"}]})",
         {"object 'a' (A), key 'parent': no object with id 'nobody'"}},
        {"parent cycle",
         "T",
         R"({"objects": [{"id": "a", "name": "A", "parent": "b"}, {"id": "b", "name": "B", "parent": "a"}]})",
         {"object 'b' (B), key 'parent'", "parent cycle"}},
        {"missing prefab",
         "T",
         R"({"objects": [{"id": "c", "prefab": "Ghost"}]})",
         {"object 'c' (c): prefab 'Ghost' not found", "assets/Prefabs/Ghost.json: no such file"}},
        {"refused prefab name",
         "T",
         R"({"objects": [{"id": "c", "prefab": "../Coin"}]})",
         {"object 'c' (c): prefab name '../Coin' is refused"}},
        {"prefab includes itself",
         "T",
         R"({"objects": [{"id": "c", "prefab": "Loop"}]})",
         {"prefab 'Loop' includes itself (Loop -> Loop)"}},
        {"prefab with two roots",
         "T",
         R"({"objects": [{"id": "c", "prefab": "Twins"}]})",
         {"assets/Prefabs/Twins.json: a prefab needs exactly one object without a parent, found 2"}},
        {"override of an unknown object",
         "T",
         R"({"objects": [{"id": "c", "prefab": "Coin", "overrides": {"lid": {}}}]})",
         {"object 'c' (Coin), override 'lid': prefab 'Coin' has no object with id 'lid'"}},
        {"override of a missing component",
         "T",
         R"({"objects": [{"id": "c", "prefab": "Coin", "overrides": {"coin": {"components": {"Probe": {}}}}}]})",
         {"override 'coin', component 'Probe'", "has no Probe"}},
        {"override with a wrong field",
         "T",
         R"({"objects": [{"id": "c", "prefab": "Coin", "overrides":
            {"coin": {"components": {"Everything": {"fields": {"b": 1}}}}}}]})",
         {"object 'c' (Coin), override 'coin', component 'Everything', field 'b': expected true or false"}},
    };
    ASSERT_TRUE(
        loadSceneJson("Old", R"({"objects": [{"id": "o", "name": "Old", "components": [{"type": "Probe"}]}]})"));
    // The reference follows one particular component, not a name. It turns false when that
    // component is destroyed, so even a reload of "Old" under the same name would be noticed.
    Ref<Probe> old = rt.find("Old")->getComponent<Probe>();
    for (const auto& f : faults) {
        SCOPED_TRACE(f.label);
        // Must come before the load: the error count and the search for "awake" and "destroy"
        // cover this fault alone, and the old scene's own wake-up line would otherwise be found.
        rt.log().clear();
        // Without a text the name goes straight to the lookup, which is how the missing file and
        // the refused names are reached; the others add their text under the scene's name first.
        bool loaded = f.json.empty() ? loadNamedScene(f.scene) : loadSceneJson(f.scene, f.json);
        EXPECT_FALSE(loaded);
        // One, not at least one: a fault met deep inside a prefab or settings asset must not be
        // reported again at each level on the way out.
        EXPECT_EQ(errors(), 1) << "exactly one error per fault";
        EXPECT_THAT(loadError(), HasSubstr("scene '" + f.scene + "' could not be loaded: "));
        for (const auto& part : f.parts) EXPECT_THAT(loadError(), HasSubstr(part));
        EXPECT_FALSE(logged("awake")) << "nothing of the broken scene wakes";
        // Two frames pass before the old scene is checked, so a scene change or a destruction that
        // was merely put off would show up.
        step(2);
        EXPECT_TRUE(old) << "the old scene keeps playing";
        EXPECT_EQ(rt.activeScene().name(), "Old");
        EXPECT_FALSE(logged("destroy Old"));
    }
    // The counterpart to the loop: a good scene does replace the old one and the reference turns
    // false. Without this, the checks that it stays true could pass for a reference that never
    // changes.
    ASSERT_TRUE(loadSceneJson("Fine", R"({"objects": [{"id": "n", "name": "New"}]})")) << loadError();
    EXPECT_FALSE(old);
}

// The check works on the text of the name alone and touches no files. It returns the reason for a
// refusal, or an empty string when the name is fine.
TEST(AssetNames, RefusesNamesThatLeaveTheRoot) {
    struct Case {
        std::string name;
        bool folders;
        bool ok;
    };
    // The second value says whether folders are allowed, which is why one name with a slash
    // appears twice with opposite results. Dots are judged by whole segments: "a/../b" and "./a"
    // are refused, while "..hidden" passes because it merely begins with dots.
    const std::vector<Case> cases = {
        {"Level 1", false, true},
        {"SceneLoader/SceneLoaderSettings", true, true},
        {"SceneLoader/SceneLoaderSettings", false, false},
        {"", false, false},
        {"..", false, false},
        {"a/../b", true, false},
        {"/abs", true, false},
        {"a\\b", true, false},
        {"a//b", true, false},
        {"a/", true, false},
        {"./a", true, false},
        {"..hidden", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why = Assets::checkName(c.name, c.folders);
        // A refused name must come with a reason and an accepted one without, so the returned text
        // serves as both answer and message.
        EXPECT_EQ(why.empty(), c.ok) << why;
        if (!c.ok) {
            EXPECT_THAT(why, HasSubstr("is refused"));
        }
    }
}

}  // namespace
}  // namespace velmora::test
