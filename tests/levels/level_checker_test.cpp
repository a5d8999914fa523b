// The level checker on one small level built from the shipped prefabs, broken in one way per
// case: each fault is reported once, with its file, object, component and field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/LevelChecker.h"
#include "game/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Fields.h"
#include "platform/storage/KeyValueStore.h"

namespace velmora::test {
namespace {

using nlohmann::json;

// A component the checker has never heard of: what it requires comes from its own description.
class Beacon final : public Component {
public:
    // _lamps must be filled, while _glow may be left out, as the good level does. The rule below
    // it reports its problem under the field's name, and the checker is expected to pass that name
    // on as the fault's field.
    static void describe(Fields<Beacon>& f) {
        f.required("_lamps", &Beacon::_lamps)("_glow", &Beacon::_glow);
        f.check([](const Beacon& b, std::vector<SetupProblem>& out) {
            if (b._glow < 0) out.push_back({"_glow", "a glow cannot be negative"});
        });
    }

private:
    std::vector<Ref<Transform>> _lamps;
    // The default satisfies the rule above, so a beacon that sets only its lamps has no fault.
    float _glow = 1;
};

// The level with a beacon whose fields are `values`, its lamp standing beside it.
void addBeacon(json& level, const json& values) {
    // The id is what a beacon's _lamps entry refers to, so {"_lamps": ["lamp"]} resolves to this
    // object.
    level["objects"].push_back({{"id", "lamp"}, {"name", "Lamp"}, {"position", {2, 0, 10}}});
    // The values go in unchanged, which lets a case pass an empty list or a null entry.
    level["objects"].push_back(
        {{"id", "beacon"}, {"name", "Beacon"}, {"components", {{{"type", "Beacon"}, {"fields", values}}}}});
}

// A stage, the character and a finish 40 units ahead: nothing to report.
json goodLevel() {
    // The character and the finish refer to each other by placement id, so a case that removes one
    // must also drop the override that points to it. The finish has to stay last, because one case
    // erases the last object.
    return json::parse(R"({"objects": [
        {"id": "stage", "prefab": "LevelStage"},
        {"id": "hero", "prefab": "Character", "overrides": {"shop/canvas": {"components": {"ShopUIController":
            {"fields": {"_cameraController": "end/finish/shopCams"}}}}}},
        {"id": "end", "prefab": "FinishArea", "position": [0, 0, 40], "overrides": {"finish/controller": {"components":
            {"FinishController": {"fields": {"_shopCanvas": "hero/shop/canvas", "_shop": "hero/shop/canvas"}}}}}}]})");
}

// Returns a reference into the level, so changes made through it alter the level itself. An
// unknown id throws, so a mistyped one cannot leave the level unbroken unnoticed.
json& object(json& level, const std::string& id) {
    for (json& o : level["objects"])
        if (o["id"] == id) return o;
    throw std::runtime_error("no object " + id);
}

// Merges into the overrides a placement already has and creates the entry when there is none. By
// the rules of merge_patch nested objects are combined, arrays are replaced whole, and a null
// removes its key instead of being stored.
void override(json& level, const std::string& placement, const std::string& inside, const json& change) {
    object(level, placement)["overrides"][inside].merge_patch(change);
}

// Wraps values in the shape an override expects: fields("Image", {{"sprite", "rnig"}}) gives
// {"components": {"Image": {"fields": {"sprite": "rnig"}}}}.
json fields(const std::string& component, const json& values) {
    return {{"components", {{component, {{"fields", values}}}}}};
}

// Small upgrade tables with `change` merged into their fields.
std::string upgradeTables(const std::string& change) {
    // Each cost list is one entry longer than its value list, which the checker accepts without a
    // word. Two costs for two values bring a warning, and one cost for two values an error.
    json fields = json::parse(
        R"({"_lenghtCost": [40, 80, 150], "_volumeCost": [30, 60, 90], "_lenghtValue": [10, 10], "_volumeValue": [10, 10]})");
    // A list in the change replaces the whole list, so {"_lenghtCost": [40]} leaves a single cost
    // while the other three tables stay as above.
    fields.merge_patch(json::parse(change));
    return json{{"type", "HairModificationSettings"}, {"fields", fields}}.dump();
}

struct FaultCase {
    // Printed when the number of faults is not one, to tell which case went wrong.
    const char* what;
    // Left null by the cases that only change the upgrade tables; the level then stays good.
    std::function<void(json&)> breakIt;
    std::string upgrades;   // fields that replace the shipped upgrade tables' when set
    std::string file;           // the end of the file named
    std::string object;         // the path named ("" for none)
    std::string component;
    // Empty when the fault concerns the component or the placement as a whole and not one of its
    // fields.
    std::string field;
    // A warning is listed among the faults but does not count in errors().
    bool warning = false;
};

// Holds a runtime with the shipped assets and the game's types but no running game. Each test gets
// a new one, so scenes and tables added by one case do not reach the next.
class LevelChecker : public ::testing::Test {
protected:
    LevelChecker() {
        rt.log().setEcho(false);
        // The store lives in memory, so no save on disk can influence the check or be changed by
        // it.
        rt.setStore(KeyValueStore::openMemory());
        rt.assets().setRoot(VELMORA_ASSETS_DIR);
        registerPlatformTypes(rt.registry());
        registerGameTypes(rt.registry());
        // Registered like the game's own types, so that scene text can name a "Beacon" and the
        // checker can find its description.
        rt.registry().addComponent<Beacon>("Beacon");
        // Replaces the shipped list of levels with the single name "Broken", so faults come from
        // the level under test and the scene count is 1.
        rt.assets().addResourceText("SceneLoader/SceneLoaderSettings",
                                    R"({"type": "SceneLoaderSettings", "fields": {"levelScenes": ["Broken"]}})");
    }
    app::LevelReport check(const json& level) {
        // The name must be the one in the scene list set up by the constructor, or the checker
        // would not look at this level.
        rt.assets().addSceneText("Broken", level.dump());
        return app::checkLevels(rt);
    }
    Runtime rt;
};

// Adds the parameter in a class of its own, so the plain tests on LevelChecker run once and not
// once per fault.
class LevelCheckerTest : public LevelChecker, public ::testing::WithParamInterface<FaultCase> {};

TEST_F(LevelChecker, FindsNothingInAGoodLevel) {
    json level = goodLevel();
    // The beacon has its lamp and leaves _glow alone, which shows that an unfamiliar component
    // with its needs met raises no fault.
    addBeacon(level, {{"_lamps", {"lamp"}}});
    app::LevelReport report = check(level);
    for (auto& f : report.faults) ADD_FAILURE() << f.text();
    EXPECT_EQ(report.scenes, 1);
    EXPECT_GT(report.prefabs, 20) << "every shipped prefab is checked too";
}

TEST_F(LevelChecker, RequirementsHeldBackUntilAnotherTypeStandsNameARegisteredType) {
    // Such a type has its requirements checked only when the named type is present. A misspelt
    // name would never be found, and the requirements would be dropped in silence.
    for (const TypeInfo& type : rt.registry().types()) {
        if (type.requiredOnlyWith.empty()) continue;
        EXPECT_NE(rt.registry().find(type.requiredOnlyWith), nullptr)
            << type.name << " waits for '" << type.requiredOnlyWith << "', which no scene can hold";
    }
}

TEST_P(LevelCheckerTest, ReportsTheFaultWithItsPlace) {
    const FaultCase& c = GetParam();
    json level = goodLevel();
    if (c.breakIt) c.breakIt(level);
    // Without replacement tables the shipped ones are used.
    if (!c.upgrades.empty())
        rt.assets().addResourceText("HairModification/HairModificationSettings", upgradeTables(c.upgrades));
    app::LevelReport report = check(level);
    // Exactly one fault is asked for, so a fault that drags a second report behind it fails too.
    // The assertion also protects the read of faults[0] below.
    ASSERT_EQ(report.faults.size(), 1u) << c.what
                                        << (report.faults.empty() ? "" : "\nfirst: " + report.faults[0].text());
    const app::LevelFault& f = report.faults[0];
    // Only the end is compared, because the reported file may begin with the asset folder's path.
    EXPECT_TRUE(f.file.ends_with(c.file)) << f.text();
    EXPECT_EQ(f.object, c.object) << f.text();
    EXPECT_EQ(f.component, c.component) << f.text();
    EXPECT_EQ(f.field, c.field) << f.text();
    EXPECT_EQ(f.warning, c.warning) << f.text();
    // A single warning leaves the error count at 0, and a single error makes it 1.
    EXPECT_EQ(report.errors(), c.warning ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LevelCheckerTest,
    ::testing::Values(
        FaultCase{"a missing reference",
                  [](json& l) {
                      // The null is written in a new placement because override() would drop it:
                      // merge_patch treats a null as a removal.
                      l["objects"].push_back(
                          {{"id", "sink"},
                           {"prefab", "MoveDown"},
                           {"position", {0, 0, 20}},
                           {"overrides", {{"trigger", fields("MoveDownScript", {{"_moveDownTransform", nullptr}})}}}});
                  },
                  "", "Scenes/Broken.json", "Move Down Trigger", "MoveDownScript", "_moveDownTransform"},
        FaultCase{"a braid whose width shape weighs 0",
                  [](json& l) {
                      // The weights are changed on the braid's renderer, but the fault is expected
                      // at the player, whose _hairMeshRenderrer field refers to it.
                      override(l, "hero", "player/braid",
                               fields("SkinnedMeshRenderer", {{"blendShapeWeights", {0, 0}}}));
                  },
                  "", "Scenes/Broken.json", "Character/Player", "PlayerController", "_hairMeshRenderrer"},
        FaultCase{"a tube that does not move",
                  [](json& l) {
                      // A speed of 0 is a valid number, so this fault comes from a rule about the
                      // value and not from a missing field.
                      l["objects"].push_back({{"id", "tube"},
                                              {"prefab", "Tube"},
                                              {"position", {0, 0, 20}},
                                              {"overrides", {{"tube", fields("Tube", {{"_speed", 0}})}}}});
                  },
                  "", "Scenes/Broken.json", "Tube", "Tube", "_speed"},
        FaultCase{"a misspelt picture name",
                  [](json& l) { override(l, "stage", "stickBase", fields("Image", {{"sprite", "rnig"}})); }, "",
                  "Scenes/Broken.json", "Level Stage/Level Canvas/Joystick/Base", "Image", "sprite"},
        FaultCase{"fewer rewards than height marks",
                  [](json& l) {
                      // The array replaces the shipped rewards whole, leaving two for a larger
                      // number of height marks.
                      override(l, "end", "finish/controller", fields("FinishController", {{"_rewards", {10, 20}}}));
                  },
                  "", "Scenes/Broken.json", "Finish Area/Finish/Finish Controller", "FinishController", "_rewards"},
        FaultCase{"a height mark below the one before it",
                  [](json& l) { override(l, "end", "finish/mark2", {{"position", {0, 3.5, 0}}}); }, "",
                  "Scenes/Broken.json", "Finish Area/Finish/Finish Controller", "FinishController", "_finishParts"},
        FaultCase{"an eleventh hand",
                  [](json& l) {
                      // Both particle fields borrow bursts from the finish already in the level,
                      // so the number of hands is the only thing wrong.
                      l["objects"].push_back(
                          {{"id", "extra"},
                           {"prefab", "FinishHand"},
                           {"position", {0, 0, 80}},
                           {"overrides",
                            {{"hand", fields("FinishHand", {{"_particle1", "end/hands/burstLeft"},
                                                            {"_particle2", "end/hands/burstRight"}})}}}});
                  },
                  "", "Scenes/Broken.json", "Finish Hand", "FinishHand", ""},
        FaultCase{"an upgrade cost list shorter than its values", nullptr, R"({"_lenghtCost": [40]})",
                  "HairModificationSettings.json", "", "HairModificationSettings", "_lenghtCost"},
        FaultCase{"an upgrade cost list only as long as its values", nullptr, R"({"_lenghtCost": [40, 80]})",
                  "HairModificationSettings.json", "", "HairModificationSettings", "_lenghtCost", true},
        FaultCase{"a negative upgrade level", nullptr, R"({"_volumeLevel": -1})", "HairModificationSettings.json", "",
                  "HairModificationSettings", "_volumeLevel"},
        FaultCase{"an upgrade level past its table", nullptr, R"({"_lenghtLevel": 3})", "HairModificationSettings.json",
                  "", "HairModificationSettings", "_lenghtLevel"},
        FaultCase{"coins crowded into one spot",
                  [](json& l) {
                      // The eleven coins stand between z 20.00 and 20.10, each 0.01 from the next.
                      // The whole group is expected to give one warning, not one per coin.
                      for (int i = 0; i < 11; ++i)
                          l["objects"].push_back({{"id", "coin" + std::to_string(i)},
                                                  {"prefab", "Money"},
                                                  {"position", {0, 0.5, 20 + 0.01 * i}}});
                  },
                  "", "Scenes/Broken.json", "Money", "Money", "", true},
        FaultCase{"a finish behind the character", [](json& l) { object(l, "end")["position"] = {0, 0, -60}; }, "",
                  "Scenes/Broken.json", "Character/Player", "PlayerController", ""},
        FaultCase{"a collider collector with its loser in front of it",
                  [](json& l) { override(l, "hero", "loser", {{"position", {0, 0, 5}}}); }, "", "Scenes/Broken.json",
                  "Character/Player/Tool Collider Collector", "VRMCollidersCollector", "_bone"},
        FaultCase{"an empty list a component requires", [](json& l) { addBeacon(l, {{"_lamps", json::array()}}); }, "",
                  "Scenes/Broken.json", "Beacon", "Beacon", "_lamps"},
        FaultCase{"an empty entry in a list a component requires",
                  [](json& l) { addBeacon(l, {{"_lamps", {"lamp", nullptr}}}); }, "", "Scenes/Broken.json", "Beacon",
                  "Beacon", "_lamps"},
        FaultCase{"a value a component's own rule refuses",
                  [](json& l) { addBeacon(l, {{"_lamps", {"lamp"}}, {"_glow", -1}}); }, "", "Scenes/Broken.json",
                  "Beacon", "Beacon", "_glow"},
        FaultCase{"a level without a finish, whose shop cannot open and so needs none of its cameras",
                  [](json& l) {
                      // The finish is the last object of goodLevel(), so this removes it and
                      // nothing else.
                      l["objects"].erase(l["objects"].end() - 1);
                      // The character's shop override names a camera object inside the removed
                      // finish. It has to go as well, or the path would lead nowhere and could add
                      // a second fault.
                      object(l, "hero")["overrides"].erase("shop/canvas");
                  },
                  "", "Scenes/Broken.json", "Character/Player", "PlayerController", ""},
        FaultCase{"a placement of a prefab that does not exist",
                  [](json& l) { l["objects"].push_back({{"id", "ghost"}, {"prefab", "NoSuchPrefab"}}); }, "",
                  "Scenes/Broken.json", "", "", ""}));

}  // namespace
}  // namespace velmora::test
